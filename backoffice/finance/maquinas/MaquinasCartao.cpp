/*
 * Reads and writes the card machine register in the database: it searches the list, loads one
 * machine with its brands, and saves it back. Localizar runs the query from MontarConsulta and
 * keeps the rows in m_linhas, where Posicao looks codes up, so both reflect the last search. An
 * edit starts from Novo or Ler and ends in Salvar, which wraps gravar in a transaction. The table
 * in BandeirasOferecidas decides which brand codes are read and written. A failed search is logged
 * and leaves an empty list, while a failed save is shown in a dialog.
 */
#include "backoffice/finance/maquinas/MaquinasCartao.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace maquinas {

namespace {

const QString kTabela = QStringLiteral("CARTAO_MAQUINA");
// New codes taken again after a duplicate key, before the failure is shown.
constexpr int kTentativasCodigo = 5;

// The order must match Titulos(), the SELECT in MontarConsulta and the cells filled by Localizar,
// because they are paired by position.
QVector<TColunaPesquisa> colunas()
{
    const QStringList t = TCadastroMaquinas::Titulos();
    return {{t[0], QStringLiteral("CODIGO"), TTipoPesquisa::Codigo, {}},
            {t[1], QStringLiteral("NOME"), TTipoPesquisa::Parte, {}},
            {t[2], QStringLiteral("INSTITUICAO"), TTipoPesquisa::Nenhuma, {}},
            {t[3], QStringLiteral("ATIVO"), TTipoPesquisa::Nenhuma, {}}};
}

// Trims before cutting, so leading blanks don't use up the column's length. Blank text becomes
// NULL rather than an empty string.
QVariant texto(const QString& v, int tamanho)
{
    const QString t = v.trimmed().toUpper().left(tamanho);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The comparison is exact, so the caller trims first: "01 " would not match "01".
bool oferecida(const QString& codigo)
{
    for (const TBandeiraMaquina& b : BandeirasOferecidas())
        if (b.codigo == codigo) return true;
    return false;
}

} // namespace

const std::vector<TBandeiraMaquina>& BandeirasOferecidas()
{
    // Built once, on the first call, so the returned reference stays valid afterwards. The order
    // is that of the screen, not of the codes: "06" comes third.
    static const std::vector<TBandeiraMaquina> b = {
        {QStringLiteral("Visa"), QStringLiteral("01")},        {QStringLiteral("Mastercard"), QStringLiteral("02")},
        {QStringLiteral("Elo"), QStringLiteral("06")},         {QStringLiteral("American Express"), QStringLiteral("03")},
        {QStringLiteral("Hipercard"), QStringLiteral("07")},   {QStringLiteral("Diners Club"), QStringLiteral("05")},
        {QStringLiteral("Sorocred"), QStringLiteral("04")},    {QStringLiteral("Cabal"), QStringLiteral("09")},
        {QStringLiteral("Alelo"), QStringLiteral("10")},       {QStringLiteral("Banescard"), QStringLiteral("11")},
        {QStringLiteral("Outros"), QStringLiteral("99")}};
    return b;
}

TCadastroMaquinas::TCadastroMaquinas(TDados& dados) : m_dados(dados), m_pesquisa(colunas()) {}

QStringList TCadastroMaquinas::Titulos()
{
    return {QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Instituicao"), QStringLiteral("Ativo")};
}

void TCadastroMaquinas::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, QString::fromLatin1(kMenu), form);
}

TConsultaPesquisa TCadastroMaquinas::MontarConsulta(const QString& texto) const
{
    // Works on a copy, so the by-part setting is read again for each query and m_pesquisa stays
    // unchanged.
    TPesquisaLista p = m_pesquisa;
    p.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(m_dados));
    QList<TCondicaoPesquisa> c;
    try {
        // With no condition the list stays empty of filters and the query returns the whole table.
        if (const auto k = p.Condicao(texto.trimmed().toUpper())) c << *k;
    } catch (const EConvertError&) {
        // Text that can't be converted for the search column gets a condition no row meets, so the
        // list comes back empty instead of the search failing.
        c << TCondicaoPesquisa{QStringLiteral("1 = 0"), {}};
    }
    QString ordem = p.Ordem();
    if (ordem.isEmpty()) ordem = QStringLiteral("ORDER BY CODIGO");
    return TPesquisaLista::Montar(
        QStringLiteral("SELECT CODIGO, NOME, INSTITUICAO, ATIVO FROM CARTAO_MAQUINA /*where*/"), c, false, ordem);
}

void TCadastroMaquinas::Localizar(const QString& texto)
{
    // Rows are gathered apart and moved into m_linhas at the end. A failure halfway clears them,
    // so neither a partial list nor the previous one remains.
    std::vector<TLinhaMaquina> linhas;
    try {
        const TConsultaPesquisa q = MontarConsulta(texto);
        QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
        while (s.next()) {
            TLinhaMaquina l;
            l.codigo = s.value(0).toInt();
            l.colunas << s.value(0).toString() << s.value(1).toString().trimmed() << s.value(2).toString().trimmed()
                      << s.value(3).toString().trimmed();
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(kTabela, QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

// Returns the zero-based index in the last search's rows, or -1 when the code isn't among them.
int TCadastroMaquinas::Posicao(int codigo) const
{
    for (size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].codigo == codigo) return int(i);
    return -1;
}

TMaquina TCadastroMaquinas::Novo()
{
    TMaquina m;
    m.novo = true;
    // This code is provisional: Salvar asks for another one while `novo` is true.
    m.codigo = m_dados.Numerador(kTabela, QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    return m;
}

std::optional<TMaquina> TCadastroMaquinas::Ler(int codigo)
{
    QSqlQuery s = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, NOME, CNPJ_ADQUIRENTE, ID_TERMINAL, INSTITUICAO, MODELO, NRO_SERIE, TAXA, ATIVO, OBS "
                       "FROM CARTAO_MAQUINA WHERE CODIGO = ?"),
        {codigo});
    if (!s.next()) return std::nullopt;
    TMaquina m;
    m.codigo = s.value(0).toInt();
    m.nome = s.value(1).toString().trimmed();
    m.cnpjAdquirente = s.value(2).toString().trimmed();
    m.idTerminal = s.value(3).toString().trimmed();
    m.instituicao = s.value(4).toString().trimmed();
    m.modelo = s.value(5).toString().trimmed();
    m.nroSerie = s.value(6).toString().trimmed();
    m.taxa = Currency::fromVariant(s.value(7));
    // Only "N" means inactive; a NULL or any other value reads as active.
    m.ativo = s.value(8).toString().trimmed() != QLatin1String("N");
    m.obs = s.value(9).toString().trimmed();
    QSqlQuery b = m_dados.Executa(
        QStringLiteral("SELECT COD_BANDEIRA FROM CARTAO_MAQUINA_BANDEIRA WHERE FK_MAQUINA = ?"), {codigo});
    while (b.next()) {
        const QString c = b.value(0).toString().trimmed();
        if (oferecida(c) && !m.bandeiras.contains(c)) m.bandeiras << c;
    }
    return m;
}

void TCadastroMaquinas::gravar(const TMaquina& m)
{
    // CODIGO goes last so that one list serves both statements: it is the last column of the
    // INSERT and the WHERE of the UPDATE.
    const QVariantList v{texto(m.nome, 60),
                         texto(m.cnpjAdquirente, 14),
                         texto(m.instituicao, 60),
                         texto(m.modelo, 40),
                         texto(m.nroSerie, 40),
                         texto(m.idTerminal, 20),
                         m.taxa.roundCents().toVariant(),
                         m.ativo ? QStringLiteral("S") : QStringLiteral("N"),
                         texto(m.obs, 255),
                         m.codigo};
    if (m.novo)
        m_dados.Executa(QStringLiteral("INSERT INTO CARTAO_MAQUINA (NOME, CNPJ_ADQUIRENTE, INSTITUICAO, MODELO, NRO_SERIE, "
                                       "ID_TERMINAL, TAXA, ATIVO, OBS, CODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        v);
    else
        m_dados.Executa(QStringLiteral("UPDATE CARTAO_MAQUINA SET NOME = ?, CNPJ_ADQUIRENTE = ?, INSTITUICAO = ?, MODELO = ?, "
                                       "NRO_SERIE = ?, ID_TERMINAL = ?, TAXA = ?, ATIVO = ?, OBS = ? WHERE CODIGO = ?"),
                        v);
    // All brand rows go first, so a brand unticked on the screen disappears. This relies on the
    // caller's transaction to bring them back if a later insert fails.
    m_dados.Executa(QStringLiteral("DELETE FROM CARTAO_MAQUINA_BANDEIRA WHERE FK_MAQUINA = ?"), {m.codigo});
    // Looping over the offered brands, not m.bandeiras, writes each code at most once even if the
    // list repeats it.
    for (const TBandeiraMaquina& b : BandeirasOferecidas())
        if (m.bandeiras.contains(b.codigo))
            m_dados.Executa(QStringLiteral("INSERT INTO CARTAO_MAQUINA_BANDEIRA (FK_MAQUINA, COD_BANDEIRA) VALUES (?, ?)"),
                            {m.codigo, b.codigo});
}

bool TCadastroMaquinas::Salvar(TMaquina& m)
{
    // Checked before the loop, so a blank name opens no transaction and takes no code.
    if (m.nome.trimmed().isEmpty()) {
        TDialogo::Mensagem(QString::fromLatin1(kSemNome));
        return false;
    }
    // Attempts run from 1 to 5: duplicates on the first four start another pass, and the fifth is
    // shown. Every other way out is a return.
    for (int tentativa = 1;; ++tentativa) {
        try {
            // Lives inside the try, so it is destroyed before a catch block runs and each attempt
            // opens its own.
            TransacaoDados t(m_dados.Conexao());
            // Taken inside the loop so that a retry gets a fresh code. An existing machine keeps
            // its own.
            if (m.novo) m.codigo = m_dados.Numerador(kTabela, QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
            if (AntesDeGravar) AntesDeGravar(m);
            gravar(m);
            t.Confirma();
            m_dados.Commit();
            // The name and `novo` change only after the commit, so a failed save leaves the
            // machine still marked as new and it can be saved again.
            m.nome = m.nome.trimmed().toUpper().left(60);
            m.novo = false;
            return true;
        } catch (const ErroBanco& e) {
            // The failed attempt is undone before the next one starts.
            m_dados.Rollback();
            // Another terminal saved a machine under the same code: the save runs again with the next one.
            if (m.novo && e.tipo() == TipoErroBanco::ChaveDuplicada && tentativa < kTentativasCodigo) continue;
            TDialogo::Erro(QStringLiteral("Maquinas de Cartao"), QString::fromUtf8(e.what()));
            return false;
        } catch (const std::exception& e) {
            m_dados.Rollback();
            TDialogo::Erro(QStringLiteral("Maquinas de Cartao"), QString::fromUtf8(e.what()));
            return false;
        }
    }
}

} // namespace maquinas
