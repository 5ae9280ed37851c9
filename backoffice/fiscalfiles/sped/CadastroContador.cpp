/*
 * Lists, reads, checks and stores the rows of CONTADOR. Localizar runs the query made by
 * MontarConsulta and fills m_linhas, which Posicao then searches; Novo or Ler supplies the
 * TContador that Salvar tests with Recusa before writing. Failures of the two list reads are
 * logged and leave a shorter or empty list, those of Salvar are shown in a dialog, and Novo and
 * Ler let them pass to the caller. The novo flag decides between INSERT and UPDATE.
 */
#include "backoffice/fiscalfiles/sped/CadastroContador.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <algorithm>

namespace sped {

namespace {

const QString kTabela = QStringLiteral("CONTADOR");
// Total attempts, the first one included: a new row gets at most four retries.
constexpr int kTentativasCodigo = 5;

// Takes its headings from Titulos by position, so the order there, here and in the SELECT of
// MontarConsulta must stay the same.
QVector<TColunaPesquisa> colunas()
{
    const QStringList t = TCadastroContador::Titulos();
    return {{t[0], QStringLiteral("CODIGO"), TTipoPesquisa::Codigo, {}},
            {t[1], QStringLiteral("NOME"), TTipoPesquisa::Parte, {}}};
}

// Turns a typed text into its stored form: blank becomes NULL, the rest is trimmed, put in upper
// case and cut. Trimming comes first so that leading blanks use up none of the length, and the cut
// comes last because upper case can lengthen a text.
QVariant texto(const QString& v, int tamanho)
{
    const QString t = v.trimmed().toUpper().left(tamanho);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// "111.222.333-44" becomes "11122233344". Other characters stay in, so that Recusa can refuse
// them.
QString cpfLimpo(const QString& cpf)
{
    QString s = cpf.trimmed();
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('/'));
    return s;
}

} // namespace

TCadastroContador::TCadastroContador(TDados& dados) : m_dados(dados), m_pesquisa(colunas()) {}

QStringList TCadastroContador::Titulos()
{
    return {QStringLiteral("Código"), QStringLiteral("Nome")};
}

// Built on the first call and kept for the life of the program, so the reference may be held.
const QStringList& TCadastroContador::UFs()
{
    static const QStringList u = QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC "
                                                "SE SP TO")
                                     .split(QLatin1Char(' '));
    return u;
}

void TCadastroContador::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, QString::fromLatin1(kMenu), form);
}

TConsultaPesquisa TCadastroContador::MontarConsulta(const QString& texto) const
{
    // The copy lets this const method apply the company's search-by-part setting, read afresh for
    // each query, without touching m_pesquisa.
    TPesquisaLista p = m_pesquisa;
    p.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(m_dados));
    QList<TCondicaoPesquisa> c{TCondicaoPesquisa{QStringLiteral("FK_EMPRESA = ?"), {m_dados.idEmpresa}}};
    try {
        if (const auto k = p.Condicao(texto.trimmed().toUpper())) c << *k;
    } catch (const EConvertError&) {
        // A text that cannot be converted for the chosen column must find nothing. Dropping the
        // condition instead would list all the company's accountants.
        c << TCondicaoPesquisa{QStringLiteral("1 = 0"), {}};
    }
    QString ordem = p.Ordem();
    if (ordem.isEmpty()) ordem = QStringLiteral("ORDER BY CODIGO");
    return TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO, NOME FROM CONTADOR /*where*/"), c, false, ordem);
}

void TCadastroContador::Localizar(const QString& texto)
{
    // Rows are gathered apart and moved into m_linhas at the end. A failure halfway clears them,
    // so the list is either complete or empty.
    std::vector<TLinhaContador> linhas;
    try {
        const TConsultaPesquisa q = MontarConsulta(texto);
        QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
        while (s.next()) {
            TLinhaContador l;
            l.codigo = s.value(0).toInt();
            l.colunas << s.value(0).toString() << s.value(1).toString().trimmed();
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(kTabela, QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

int TCadastroContador::Posicao(int codigo) const
{
    for (size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].codigo == codigo) return int(i);
    return -1;
}

// Unlike Localizar, a failure midway returns the cities read so far. A row "CAMPINAS", "SP" gives
// the text "CAMPINAS - SP".
std::vector<TCidadeContador> TCadastroContador::Cidades() const
{
    std::vector<TCidadeContador> r;
    try {
        QSqlQuery s = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, UF FROM CIDADE ORDER BY DESCRICAO"));
        while (s.next())
            r.push_back(TCidadeContador{s.value(0).toInt(),
                                        s.value(1).toString().trimmed() + QStringLiteral(" - ") +
                                            s.value(2).toString().trimmed(),
                                        s.value(2).toString().trimmed()});
    } catch (const std::exception& e) {
        TLog::Aviso(kTabela, QStringLiteral("cidades"), QString::fromUtf8(e.what()));
    }
    return r;
}

// The code is provisional: Salvar draws another one when it inserts, so the number shown here may
// differ from the one stored.
TContador TCadastroContador::Novo()
{
    TContador c;
    c.novo = true;
    c.codigo = m_dados.Numerador(kTabela, QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    return c;
}

// Gives nullopt when the code has no row. novo keeps its false, so saving the result updates the
// row. A NULL city reads as 0, which Salvar writes back as NULL.
std::optional<TContador> TCadastroContador::Ler(int codigo)
{
    QSqlQuery s = m_dados.Executa(QStringLiteral("SELECT CODIGO, NOME, CPF, CRC, ENDERECO, NUMERO, CEP, BAIRRO, COD_MUN, "
                                                 "FONE, EMAIL, UF FROM CONTADOR WHERE CODIGO = ?"),
                                  {codigo});
    if (!s.next()) return std::nullopt;
    TContador c;
    c.codigo = s.value(0).toInt();
    c.nome = s.value(1).toString().trimmed();
    c.cpf = s.value(2).toString().trimmed();
    c.crc = s.value(3).toString().trimmed();
    c.endereco = s.value(4).toString().trimmed();
    c.numero = s.value(5).toString().trimmed();
    c.cep = s.value(6).toString().trimmed();
    c.bairro = s.value(7).toString().trimmed();
    c.codMun = s.value(8).toInt();
    c.fone = s.value(9).toString().trimmed();
    c.email = s.value(10).toString().trimmed();
    c.uf = s.value(11).toString().trimmed();
    return c;
}

QString TCadastroContador::Recusa(const TContador& c, QString* campo)
{
    if (c.nome.trimmed().isEmpty()) {
        if (campo) *campo = QStringLiteral("NOME");
        return QStringLiteral("Digite o Nome!");
    }
    // Named before the CPF tests so that each of their returns already points to the field; it is
    // cleared once they pass.
    if (campo) *campo = QStringLiteral("CPF");
    const QString cpf = cpfLimpo(c.cpf);
    if (cpf.isEmpty()) return QStringLiteral("Digite o CPF do contador (11 dígitos)!");
    // Compares with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    const bool digitos = std::all_of(cpf.begin(), cpf.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (cpf.size() != 11 || !digitos)
        return QStringLiteral("CPF do contador deve ter 11 dígitos. Digitado: \"%1\" (%2 dígitos).").arg(cpf).arg(cpf.size());
    if (campo) campo->clear();
    return QString();
}

bool TCadastroContador::Salvar(TContador& c)
{
    const QString recusa = Recusa(c);
    if (!recusa.isEmpty()) {
        TDialogo::Mensagem(recusa);
        return false;
    }
    // Left only through a return; the continue below is the sole way to another attempt.
    for (int tentativa = 1;; ++tentativa) {
        try {
            TransacaoDados t(m_dados.Conexao());
            // Drawn again on each attempt, since repeating the code that has just collided would
            // fail again.
            if (c.novo) c.codigo = m_dados.Numerador(kTabela, QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
            // The order is that of the UPDATE placeholders, with CODIGO last for its WHERE. The
            // INSERT names its columns in the same order and adds FK_EMPRESA at the end, so a new
            // column has to enter all three places.
            const QVariantList v{texto(c.nome, 50),   texto(c.cpf, 11),    texto(c.crc, 10),
                                 texto(c.endereco, 50), texto(c.numero, 10), texto(c.cep, 8),
                                 texto(c.bairro, 35), c.codMun > 0 ? QVariant(c.codMun) : QVariant(),
                                 texto(c.fone, 12),   texto(c.email, 70),  texto(c.uf, 2),
                                 m_dados.idUsuario,   c.codigo};
            if (c.novo) {
                QVariantList w = v;
                w << m_dados.idEmpresa;
                m_dados.Executa(QStringLiteral("INSERT INTO CONTADOR (NOME, CPF, CRC, ENDERECO, NUMERO, CEP, BAIRRO, "
                                               "COD_MUN, FONE, EMAIL, UF, FK_USUARIO, CODIGO, FK_EMPRESA) VALUES "
                                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                w);
            } else {
                m_dados.Executa(QStringLiteral("UPDATE CONTADOR SET NOME = ?, CPF = ?, CRC = ?, ENDERECO = ?, NUMERO = ?, "
                                               "CEP = ?, BAIRRO = ?, COD_MUN = ?, FONE = ?, EMAIL = ?, UF = ?, "
                                               "FK_USUARIO = ? WHERE CODIGO = ?"),
                                v);
            }
            t.Confirma();
            m_dados.Commit();
            // The name is brought to its stored form for the caller, and with novo cleared a
            // second save of the same object updates instead of inserting again.
            c.nome = c.nome.trimmed().toUpper().left(50);
            c.novo = false;
            return true;
        } catch (const ErroBanco& e) {
            m_dados.Rollback();
            // Only a duplicate key on a new row is worth repeating, as another user may have taken
            // the code meanwhile. Attempts 1 to 4 go round again; the fifth shows the error.
            if (c.novo && e.tipo() == TipoErroBanco::ChaveDuplicada && tentativa < kTentativasCodigo) continue;
            TDialogo::Erro(QStringLiteral("Contadores"), QString::fromUtf8(e.what()));
            return false;
        } catch (const std::exception& e) {
            m_dados.Rollback();
            TDialogo::Erro(QStringLiteral("Contadores"), QString::fromUtf8(e.what()));
            return false;
        }
    }
}

} // namespace sped
