/*
 * Keeps one party row in memory as a map from upper case column names to values, and writes it to
 * whichever of three tables the kind picks. Novo or Alterar fills the map and turns edit mode on,
 * then Define, EscolherCidade and the two look-ups change it, and Gravar checks it and writes it.
 * The look-ups do nothing outside edit mode, and Gravar then returns true without writing. The
 * Coluna methods translate between the tables' different column names, so shared code should ask
 * them rather than spell a name out. The search list is separate state, filled by Localizar and
 * not refreshed by a save.
 */
#include "backoffice/transporte/cadastros/Partes.h"

#include "backoffice/transporte/Transportadoras.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/TextoCampo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlRecord>

namespace transporte {

namespace {

using TextoCampo::texto;
using TextoCampo::u;

// The search columns in the order they are offered. Only the recipients' name column gets the type
// Parte, which is why the constructor sets the by-part option for that kind alone.
QVector<TColunaPesquisa> colunas(TTipoParte tipo)
{
    if (tipo == TTipoParte::Tomador)
        return {{u("Código"), QStringLiteral("CODIGO"), TTipoPesquisa::CodigoTexto, {}},
                {QStringLiteral("Tomador"), QStringLiteral("RAZAO"), TTipoPesquisa::Inicio, {}}};
    return {{u("Código"), QStringLiteral("CODIGO"), TTipoPesquisa::Codigo, {}},
            {QStringLiteral("Nome"), QStringLiteral("NOME"),
             tipo == TTipoParte::Destinatario ? TTipoPesquisa::Parte : TTipoPesquisa::Inicio, {}}};
}

// The text columns and their widths.
const QHash<QString, int>& Larguras(TTipoParte tipo)
{
    // Define looks widths up by upper case name, and a column missing here is stored as it comes.
    // CIDADE must stay equal to the 35 that larguraCidade hands to the look-ups.
    static const QHash<QString, int> partes{{"NOME", 50},   {"ENDERECO", 50}, {"NUMERO", 10}, {"BAIRRO", 35},
                                            {"CIDADE", 35}, {"CEP", 8},       {"UF", 2},      {"PESSOA", 10},
                                            {"CNPJ", 20},   {"IE", 20},       {"FONE", 12},   {"CONTRIBUINTE", 1}};
    // Takers have their own names and some wider columns, such as MUNICIPIO with 40, the other
    // value larguraCidade returns.
    static const QHash<QString, int> tomador{{"RAZAO", 50},    {"FANTASIA", 50}, {"ENDERECO", 50}, {"NUMERO", 10},
                                             {"BAIRRO", 35},   {"MUNICIPIO", 40}, {"CEP", 8},      {"UF", 2},
                                             {"TIPO", 10},     {"CNPJ", 20},     {"IE", 20},       {"FONE", 14}};
    return tipo == TTipoParte::Tomador ? tomador : partes;
}

} // namespace

TCadastroParte::TCadastroParte(TDados& dados, TTipoParte tipo) : m_dados(dados), m_tipo(tipo), m_pesquisa(colunas(tipo))
{
    if (tipo == TTipoParte::Destinatario) m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(dados));
}

QString TCadastroParte::Tabela() const
{
    // These fixed names are placed straight into SQL text, since a table name cannot be a bound
    // value. Tomador leaves the switch so that the last return covers it and every path gives a
    // name.
    switch (m_tipo) {
    case TTipoParte::Remetente: return QStringLiteral("CTE_REMETENTE");
    case TTipoParte::Destinatario: return QStringLiteral("CTE_DESTINATARIO");
    case TTipoParte::Tomador: break;
    }
    return QStringLiteral("TOMADOR");
}

QString TCadastroParte::ColunaNome() const
{
    return m_tipo == TTipoParte::Tomador ? QStringLiteral("RAZAO") : QStringLiteral("NOME");
}

QString TCadastroParte::ColunaPessoa() const
{
    return m_tipo == TTipoParte::Tomador ? QStringLiteral("TIPO") : QStringLiteral("PESSOA");
}

QString TCadastroParte::ColunaCodigoCidade() const
{
    return m_tipo == TTipoParte::Tomador ? QStringLiteral("CODMUN") : QStringLiteral("ID_CIDADE");
}

QString TCadastroParte::ColunaCidade() const
{
    return m_tipo == TTipoParte::Tomador ? QStringLiteral("MUNICIPIO") : QStringLiteral("CIDADE");
}

QString TCadastroParte::ColunaEmpresa() const
{
    return m_tipo == TTipoParte::Tomador ? QStringLiteral("FKEMPRESA") : QStringLiteral("FK_EMPRESA");
}

QString TCadastroParte::PerguntaSair() const
{
    switch (m_tipo) {
    case TTipoParte::Remetente: return u("Tem Certeza de que deseja sair do cadastro de Remetente?");
    case TTipoParte::Destinatario: return u("Tem Certeza de que deseja sair do cadastro de Destinatário?");
    case TTipoParte::Tomador: break;
    }
    return u("Tem Certeza de que deseja sair do cadastro de Tomador?");
}

const QStringList& TCadastroParte::Estados()
{
    return TCadastroTransp::Estados();
}

QString TCadastroParte::Mascara(const QString& pessoa)
{
    return TCadastroTransp::Mascara(pessoa);
}

void TCadastroParte::Localizar(const QString& busca)
{
    QList<TCondicaoPesquisa> condicoes;
    if (auto c = m_pesquisa.Condicao(busca)) condicoes << *c;
    // Takers are listed for every company; remitters and recipients for the company in use.
    const bool porEmpresa = m_tipo != TTipoParte::Tomador;
    const QString base = QStringLiteral("SELECT CODIGO, %1 FROM %2%3 /*where*/")
                             .arg(ColunaNome(), Tabela(), porEmpresa ? QStringLiteral(" WHERE FK_EMPRESA = ?") : QString());
    // The third argument and the bound company go together with the WHERE already in the base
    // text: takers have neither, so their parameter list starts out empty.
    const TConsultaPesquisa q = TPesquisaLista::Montar(base, condicoes, porEmpresa, m_pesquisa.Ordem(),
                                                       porEmpresa ? QVariantList{m_dados.idEmpresa} : QVariantList{});
    // The old rows go before the query runs, so a query that raises leaves an empty list rather
    // than results of an earlier search.
    m_linhas.clear();
    QSqlQuery r = m_dados.Executa(q.sql, q.parametros);
    while (r.next()) m_linhas.push_back({r.value(0).toInt(), texto(r.value(1))});
}

void TCadastroParte::Novo()
{
    m_linha.clear();
    // The code is fixed when the row is opened. Gravar reads this same value back from the map and
    // takes no other number.
    m_linha.insert(QStringLiteral("CODIGO"), m_dados.Numerador(Tabela(), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), QVariant()));
    m_linha.insert(ColunaEmpresa(), m_dados.idEmpresa);
    if (m_tipo == TTipoParte::Tomador) {
        m_linha.insert(QStringLiteral("TIPO"), u("JURÍDICA"));
        // The company's city saves typing for a taker. These inserts bypass Define, so upper case,
        // width and digits are handled here: a postcode "01310-100" becomes "01310100". UF is left
        // empty, and EscolherCidade can then fill it.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ID_CIDADE, CIDADE, CEP FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa});
        if (q.next()) {
            m_linha.insert(QStringLiteral("CODMUN"), q.value(0));
            m_linha.insert(QStringLiteral("MUNICIPIO"), texto(q.value(1)).toUpper().left(40));
            m_linha.insert(QStringLiteral("CEP"), TDados::SoNumero(texto(q.value(2))).left(8));
        }
    } else {
        m_linha.insert(QStringLiteral("ATIVO"), 1);
        m_linha.insert(QStringLiteral("FK_USUARIO"), m_dados.idUsuario);
    }
    m_novo = true;
    m_edicao = true;
}

bool TCadastroParte::Alterar(int codigo)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT * FROM %1 WHERE CODIGO = ?").arg(Tabela()), {codigo});
    // Leaving before the map is cleared means that a row which is gone does not disturb the one
    // already held, nor its edit flags.
    if (!q.next()) return false;
    m_linha.clear();
    const QSqlRecord r = q.record();
    // Every column of the table enters the map, including those no method here names, and Gravar
    // writes them back with the rest. Upper case keys are needed because Valor and Define look
    // columns up that way.
    for (int i = 0; i < r.count(); ++i) m_linha.insert(r.fieldName(i).trimmed().toUpper(), q.value(i));
    m_novo = false;
    m_edicao = true;
    return true;
}

void TCadastroParte::Cancelar()
{
    // Only the flags drop. The map keeps its values until the next Novo or successful Alterar, so
    // Valor still answers with the abandoned ones.
    m_edicao = false;
    m_novo = false;
}

QString TCadastroParte::Texto(const QString& coluna) const
{
    return texto(Valor(coluna));
}

void TCadastroParte::Define(const QString& coluna, const QVariant& valor)
{
    const QString c = coluna.toUpper();
    const auto& larguras = Larguras(m_tipo);
    if (larguras.contains(c)) {
        // A postcode is kept as its eight digits.
        const QString bruto = c == QLatin1String("CEP") ? TDados::SoNumero(valor.toString()) : valor.toString();
        // The digits are taken before the cut, otherwise the hyphen would use up a place:
        // "01310-100" cut to 8 first would leave only seven digits. Blank text is stored as null,
        // not as an empty string.
        const QString t = bruto.trimmed().toUpper().left(larguras.value(c));
        m_linha.insert(c, t.isEmpty() ? QVariant() : QVariant(t));
        return;
    }
    m_linha.insert(c, valor);
}

void TCadastroParte::EscolherCidade(int codigo)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, UF FROM CIDADE WHERE CODIGO = ?"), {codigo});
    // The code is set before the row is checked, and zero or less clears it to null. When CIDADE
    // has no such row, the name and state stay as they were.
    m_linha.insert(ColunaCodigoCidade(), codigo > 0 ? QVariant(codigo) : QVariant());
    if (!q.next()) return;
    Define(ColunaCidade(), texto(q.value(0)));
    if (Texto(QStringLiteral("UF")).isEmpty()) Define(QStringLiteral("UF"), texto(q.value(1)));
}

std::vector<std::pair<int, QString>> TCadastroParte::Cidades()
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, UF FROM CIDADE ORDER BY DESCRICAO"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)) + QStringLiteral(" - ") + texto(q.value(2)));
    return r;
}

bool TCadastroParte::Gravar(QString* campo)
{
    if (campo) campo->clear();
    if (!m_edicao) return true;
    // A refusal leaves m_edicao and m_novo alone, so the user can correct the row and save again.
    // It returns false so that each check can leave in one statement.
    const auto recusa = [&](const QString& mensagem, const QString& coluna) {
        TDialogo::Mensagem(mensagem);
        if (campo) *campo = coluna;
        return false;
    };
    if (m_tipo == TTipoParte::Tomador) {
        if (Texto(QStringLiteral("RAZAO")).isEmpty()) return recusa(u("Informe a Razão Social do Tomador !"), QStringLiteral("RAZAO"));
        if (Texto(QStringLiteral("FANTASIA")).isEmpty()) return recusa(u("Informe a Fantasia do Tomador !"), QStringLiteral("FANTASIA"));
    } else {
        // Remitters and recipients share the checks of ConferirParte, which takes plain texts and
        // knows nothing of the table. Its CIDADE is turned into ID_CIDADE below, the column where
        // the city is chosen.
        const TDadosParte p{Texto(QStringLiteral("PESSOA")), Texto(QStringLiteral("CNPJ")),     Texto(QStringLiteral("NOME")),
                            Texto(QStringLiteral("IE")),     Texto(QStringLiteral("UF")),       Texto(QStringLiteral("ENDERECO")),
                            Texto(QStringLiteral("BAIRRO")), Texto(QStringLiteral("CIDADE"))};
        if (const auto r = ConferirParte(p))
            return recusa(r->mensagem, r->campo == QLatin1String("CIDADE") ? QStringLiteral("ID_CIDADE") : r->campo);
    }
    try {
        // Only the table's own columns are written.
        QStringList existentes;
        // RDB$RELATION_FIELDS is Firebird's own list of columns, and its names are padded with
        // blanks, hence the TRIM. Map keys become SQL text further down, so a key the table does
        // not have must be dropped or the whole statement would fail.
        QSqlQuery c = m_dados.Executa(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE TRIM(RDB$RELATION_NAME) = ?"),
                                      {Tabela()});
        while (c.next()) existentes << c.value(0).toString().trimmed().toUpper();
        QStringList cols;
        QVariantList valores;
        // Names and values are added together, so their positions match. CODIGO is held back
        // because both statements take it as their last parameter.
        for (auto it = m_linha.cbegin(); it != m_linha.cend(); ++it) {
            if (!existentes.contains(it.key()) || it.key() == QLatin1String("CODIGO")) continue;
            cols << it.key();
            valores << it.value();
        }
        TransacaoDados t(m_dados.Conexao());
        const int codigo = m_linha.value(QStringLiteral("CODIGO")).toInt();
        if (m_novo) {
            QStringList marcas;
            // The loop runs one past the column count to give CODIGO its mark: 11 columns make 12
            // marks.
            for (int i = 0; i <= cols.size(); ++i) marcas << QStringLiteral("?");
            valores << codigo;
            m_dados.Executa(QStringLiteral("INSERT INTO %1 (%2, CODIGO) VALUES (%3)").arg(Tabela(), cols.join(QStringLiteral(", ")),
                                                                                       marcas.join(QStringLiteral(", "))),
                            valores);
        } else {
            QStringList sets;
            for (const QString& col : std::as_const(cols)) sets << col + QStringLiteral(" = ?");
            valores << codigo;
            m_dados.Executa(QStringLiteral("UPDATE %1 SET %2 WHERE CODIGO = ?").arg(Tabela(), sets.join(QStringLiteral(", "))), valores);
        }
        // The flags below change only after the commit. If a statement raises, m_novo is still set
        // and the next attempt is again an INSERT with the same code.
        t.Confirma();
        TLog::Info(QStringLiteral("Transporte"), Tabela().toLower() + QStringLiteral(" gravado"), QString::number(codigo));
        m_edicao = false;
        m_novo = false;
        return true;
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Transporte"), QStringLiteral("gravar ") + Tabela().toLower(), QString::fromUtf8(e.what()));
        // A database error does not say which column to blame, so the cursor goes to the name.
        return recusa(QString::fromUtf8(e.what()), ColunaNome());
    }
}

void TCadastroParte::aplicar(const TEnderecoParte& e)
{
    const auto def = [&](const QString& coluna, const QString& valor) {
        if (!valor.isEmpty()) Define(coluna, valor);
    };
    def(ColunaNome(), e.nome);
    if (m_tipo == TTipoParte::Tomador) def(QStringLiteral("FANTASIA"), e.fantasia);
    def(QStringLiteral("ENDERECO"), e.endereco);
    def(QStringLiteral("NUMERO"), e.numero);
    def(QStringLiteral("BAIRRO"), e.bairro);
    def(ColunaCidade(), e.cidade);
    def(QStringLiteral("UF"), e.uf);
    def(QStringLiteral("CEP"), e.cep);
    // Without a city name the code must not be touched, or it would stop matching the name that
    // stays in the row.
    if (e.cidade.isEmpty()) return;
    // The code is replaced even when it is 0, so the previous city's code is not left beside the
    // new name. EscolherCidade stores null in that case, but here the 0 stays until a city is
    // chosen.
    m_linha.insert(ColunaCodigoCidade(), e.ibge);
    if (e.ibge <= 0)
        TDialogo::Avisar(QStringLiteral("Cidade"),
                         u("A cidade %1 - %2 não foi encontrada na tabela de cidades: escolha a cidade na lista.").arg(e.cidade, e.uf));
}

bool TCadastroParte::BuscarCep()
{
    if (!m_edicao) return false;
    const auto e = ConsultarCep(m_dados, Texto(QStringLiteral("CEP")), larguraCidade());
    if (!e) return false;
    aplicar(*e);
    return true;
}

bool TCadastroParte::BuscarCnpj()
{
    if (!m_edicao) return false;
    // Only the mask's punctuation and blanks go, so "12.345.678/0001-95" becomes "12345678000195".
    // Letters are kept, because the company mask accepts them.
    const QString documento = Texto(QStringLiteral("CNPJ")).remove(QRegularExpression(QStringLiteral("[ (),\\-./]")));
    const auto e = ConsultarCnpj(m_dados, Texto(ColunaPessoa()), documento, larguraCidade());
    if (!e) return false;
    aplicar(*e);
    return true;
}

} // namespace transporte
