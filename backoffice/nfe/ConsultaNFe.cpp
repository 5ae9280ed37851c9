/*
 * Composes the filtered NF-e statement in uFiltroNFe, runs it in the background and keeps the
 * answer in m_linhas, with the current row in m_atual. A search goes from localiza through Compor
 * and m_pesquisa to lerLinha and aplicar, which emits ListaPronta. Alterar, Duplicar, printing,
 * reading the XML, e-mail and WhatsApp start from the row LinhaAtual returns. Commands that need
 * the composition editor get it from editor(), which returns null when the NF-e cannot be opened.
 * The rights must be loaded by AplicarPermissoes or DefinirDireitos before Novo, Alterar or
 * Duplicar, because those consult m_direitos.
 */
#include "backoffice/nfe/ConsultaNFe.h"

#include "backoffice/nfe/TextoNFe.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/relatorios/WhatsApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThreadPool>

#include <atomic>

using uTextoNFe::kModulo;
using uTextoNFe::texto;
using uTextoNFe::u;

namespace uFiltroNFe {

namespace {

// The position is shared: Filtro.idx, the cases in Compor and its ordens array count the columns
// in this same order, so moving an entry here means moving it there too.
const TColunaNFe kTabela[kColunas] = {
    {"NUMERO", u"Número"},      {"SERIE", u"Serie"},        {"DATA_EMISSAO", u"Dt.Emissão"},
    {"DATA_SAIDA", u"Dt.Saída"}, {"RAZAO", u"Cliente"},     {"CHAVE", u"Chave"},
    {"PROTOCOLO", u"Protocolo"}, {"TOTAL", u"Total"},       {"NPEDIDO", u"Pedido"},
};

} // namespace

const TColunaNFe& Coluna(int idx)
{
    // An index out of range yields the NUMERO column, so the reference returned is valid for
    // whatever is passed.
    return kTabela[(idx >= 0 && idx < kColunas) ? idx : 0];
}

QStringList Abas()
{
    return {u("Aberta"),      u("Transmitida"), u("Cancelada"),   u("Duplicidade"),
            u("Inutilizada"), u("Denegada"),    u("Contingência")};
}

QString TextoSituacao(const QString& situacao)
{
    static const QStringList textos = {u("ABERTA"),      u("TRANSMITIDA"), u("CANCELADA"),   u("DUPLICIDADE"),
                                       u("INUTILIZADA"), u("DENEGADA"),    u("CONTINGÊNCIA")};
    bool ok = false;
    const int n = situacao.trimmed().toInt(&ok);
    // The texts count from zero, so "2" gives textos[1], TRANSMITIDA, while "0", "8" or a text
    // that is not a number gives an empty string.
    return ok && n >= 1 && n <= 7 ? textos[n - 1] : QString();
}

std::optional<Currency> LerTotal(const QString& texto)
{
    return LerValorSimples(texto);
}

TConsultaSql Compor(const TFiltroNFe& f)
{
    // The placeholders are positional: each clause added to sql must add its values at the same
    // point. With customer 5 the list starts 5, company, start, end; without a customer it starts
    // with the company.
    TConsultaSql c;
    // The LEFT JOIN keeps an NF-e whose customer has no row in PESSOA; its RAZAO and EMAIL1 then
    // come back NULL.
    c.sql = QStringLiteral("SELECT N.CODIGO, N.NUMERO, N.SERIE, N.DATA_EMISSAO, N.DATA_SAIDA, P.RAZAO, P.EMAIL1, "
                           "N.CHAVE, N.PROTOCOLO, N.TOTAL, N.NPEDIDO, N.SITUACAO, N.ID_CLIENTE, N.TRIB_FED, "
                           "N.TRIB_EST, N.TRIB_MUN, N.NUMERO_WHATSAPP, N.ENVIO_WHATS_STATUS "
                           "FROM NFE_MASTER N LEFT JOIN PESSOA P ON P.CODIGO = N.ID_CLIENTE "
                           "WHERE N.SITUACAO IN ('1','2','3','4','5','6','7')");
    if (f.cliente != 0) {
        c.sql += QStringLiteral(" AND N.ID_CLIENTE = ?");
        c.valores << f.cliente;
    }
    c.sql += QStringLiteral(" AND N.FKEMPRESA = ? AND N.DATA_EMISSAO BETWEEN ? AND ?");
    c.valores << f.empresa << f.inicio << f.fim;
    const QString t = f.texto.trimmed();
    if (!t.isEmpty()) {
        switch (f.idx) {
        case 0:
            // The number is compared as text to allow a search by prefix: 12 finds 12, 120 and
            // 1234.
            c.sql += QStringLiteral(" AND CAST(N.NUMERO AS VARCHAR(20)) STARTING WITH ?");
            c.valores << t;
            break;
        case 1:
            c.sql += QStringLiteral(" AND N.SERIE STARTING WITH ?");
            c.valores << t;
            break;
        case 3:
            // Here the typed text only switches the clause on. The range is the filter's own
            // period, so rows without a DATA_SAIDA drop out.
            c.sql += QStringLiteral(" AND N.DATA_SAIDA BETWEEN ? AND ?");
            c.valores << f.inicio << f.fim;
            break;
        case 4:
            c.sql += QStringLiteral(" AND P.RAZAO STARTING WITH ?");
            c.valores << t;
            break;
        case 5:
            c.sql += QStringLiteral(" AND N.CHAVE STARTING WITH ?");
            c.valores << t;
            break;
        case 6:
            c.sql += QStringLiteral(" AND N.PROTOCOLO STARTING WITH ?");
            c.valores << t;
            break;
        case kColunaTotal:
            if (const auto total = LerTotal(t)) {
                // The total is a minimum, not an exact match: 100 lists totals of 100 and above.
                // It is bound as text and cast in the statement, which keeps the comparison in
                // decimal arithmetic.
                c.sql += QStringLiteral(" AND N.TOTAL >= CAST(? AS NUMERIC(18,4))");
                c.valores << total->toString(4);
            } else {
                // Leaving the clause out here would list rows of any total instead of none.
                c.sql += QStringLiteral(" AND 1 = 0");
            }
            break;
        // Column 2 lands here: the period above already limits DATA_EMISSAO, so the text adds no
        // condition.
        default:
            break;
        }
    }
    c.sql += QStringLiteral(" AND N.SITUACAO = ?");
    // qBound holds the tab within 0 to 6, so the status bound is '1' to '7': tab 2 gives '3' and
    // tab 9 gives '7'.
    c.valores << QString::number(qBound(0, f.aba, 6) + 1);
    // A column name cannot be bound as a parameter, so it is picked from fixed texts and nothing
    // from the filter is pasted into the SQL.
    static const char* const ordens[kColunas] = {"N.NUMERO", "N.NUMERO",    "N.DATA_EMISSAO", "N.DATA_SAIDA", "P.RAZAO",
                                                 "N.CHAVE",  "N.PROTOCOLO", "N.TOTAL",        "N.NUMERO"};
    const char* ordem = (f.idx >= 0 && f.idx < kColunas) ? ordens[f.idx] : "N.NUMERO";
    // Filtro.ordem carries a leading space, hence the trim. A value other than DESC, an empty one
    // included, orders ascending.
    c.sql += QStringLiteral(" ORDER BY ") + QLatin1String(ordem) +
             (f.ordem.trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" DESC")
                                                                                         : QStringLiteral(" ASC"));
    return c;
}

} // namespace uFiltroNFe

namespace {


// A NULL amount becomes a default Currency and does not go through fromVariant.
Currency moeda(const QVariant& v)
{
    return v.isNull() ? Currency() : Currency::fromVariant(v);
}

// Fields are found by name, so the column order in Compor is free but the names are not: one
// dropped from that SELECT would read as an invalid QVariant, not raise an error. A NULL integer
// reads as 0 and a NULL date as an invalid QDate.
TLinhaNFe lerLinha(const QSqlRecord& r)
{
    TLinhaNFe l;
    l.Codigo = r.value(QStringLiteral("CODIGO")).toInt();
    l.Numero = r.value(QStringLiteral("NUMERO")).toInt();
    l.Serie = texto(r.value(QStringLiteral("SERIE")));
    l.DataEmissao = r.value(QStringLiteral("DATA_EMISSAO")).toDate();
    l.DataSaida = r.value(QStringLiteral("DATA_SAIDA")).toDate();
    l.Razao = texto(r.value(QStringLiteral("RAZAO")));
    l.Email = texto(r.value(QStringLiteral("EMAIL1")));
    l.Chave = texto(r.value(QStringLiteral("CHAVE")));
    l.Protocolo = texto(r.value(QStringLiteral("PROTOCOLO")));
    l.Total = moeda(r.value(QStringLiteral("TOTAL")));
    l.NPedido = r.value(QStringLiteral("NPEDIDO")).toInt();
    l.Situacao = texto(r.value(QStringLiteral("SITUACAO")));
    l.IdCliente = r.value(QStringLiteral("ID_CLIENTE")).toInt();
    l.TribFed = moeda(r.value(QStringLiteral("TRIB_FED")));
    l.TribEst = moeda(r.value(QStringLiteral("TRIB_EST")));
    l.TribMun = moeda(r.value(QStringLiteral("TRIB_MUN")));
    l.NumeroWhatsapp = texto(r.value(QStringLiteral("NUMERO_WHATSAPP")));
    l.EnvioWhatsStatus = r.value(QStringLiteral("ENVIO_WHATS_STATUS")).toInt();
    return l;
}

// Columns a copy never takes: the identity, the document's own key, number and files, and what
// ties the source to a sale, a quote, a card payment or a stock movement.
const QStringList& colunasNaoCopiadas()
{
    // Duplicar looks names up in upper case, so entries must be written that way. The list works
    // by exclusion: a column added to NFE_MASTER is copied unless it is named here.
    static const QStringList c = {
        QStringLiteral("CODIGO"),         QStringLiteral("FKEMPRESA"),
        QStringLiteral("SITUACAO"),       QStringLiteral("DATA_EMISSAO"),
        QStringLiteral("DATA_SAIDA"),     QStringLiteral("CHAVE"),
        QStringLiteral("NUMERO"),         QStringLiteral("XML"),
        QStringLiteral("XML_CANCELAMENTO"), QStringLiteral("PROTOCOLO"),
        QStringLiteral("CHAVE_NFE_REFERENCIADA"), QStringLiteral("MOTIVO_CONTIGENCIA"),
        QStringLiteral("CNF"),            QStringLiteral("PATH_XML_WHATS"),
        QStringLiteral("PATH_PDF_WHATS"), QStringLiteral("ENVIO_WHATS_STATUS"),
        QStringLiteral("FKVENDA"),        QStringLiteral("FKORCAMENTO"),
        QStringLiteral("NUMERO_AUTORIZACAO"), QStringLiteral("GERA_ES"),
        QStringLiteral("TIPO_EMISSAO"),
    };
    return c;
}

} // namespace

TConsultaNFe::TConsultaNFe(TDados& dados, TDMEstoque& estoque, QObject* parent)
    : QObject(parent), m_dados(dados), m_estoque(estoque)
{
    // The period starts as the current month up to today: opened on 15 March, it runs from 1 to 15
    // March.
    const QDate hoje = QDate::currentDate();
    Filtro.inicio = QDate(hoje.year(), hoje.month(), 1);
    Filtro.fim = hoje;
}

TConsultaNFe::~TConsultaNFe() = default;

void TConsultaNFe::AplicarPermissoes()
{
    m_direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnNFe"), QStringLiteral("frmConsNFe"));
}

// ---- list -------------------------------------------------------------------------------------

void TConsultaNFe::Ordenar(int coluna)
{
    if (coluna < 0 || coluna >= uFiltroNFe::kColunas) return;
    // The test needs the exact text " ASC", leading space included. From the initial filter
    // (column 0, ascending) a click on column 0 gives " DESC" and the next one " ASC" again. The
    // rows do not move until localiza runs.
    Filtro.ordem = (coluna == Filtro.idx && Filtro.ordem == QLatin1String(" ASC")) ? QStringLiteral(" DESC")
                                                                                   : QStringLiteral(" ASC");
    // Set last, because the test above needs the previous column.
    Filtro.idx = coluna;
}

void TConsultaNFe::localiza()
{
    Filtro.empresa = m_dados.idEmpresa;
    // An invalid date stops the search here: the list stays as it was and ListaPronta is not
    // emitted.
    if (!Filtro.inicio.isValid() || !Filtro.fim.isValid()) return;
    const uFiltroNFe::TConsultaSql c = uFiltroNFe::Compor(Filtro);
    // The connection is passed by name because Qt ties an open connection to its thread, and the
    // search runs on another one.
    m_pesquisa.Iniciar(m_dados.Conexao().connectionName(), c.sql, c.valores,
                       [this](const QVector<QSqlRecord>& registros, const QString& erro) {
                           QVector<TLinhaNFe> linhas;
                           linhas.reserve(registros.size());
                           for (const QSqlRecord& r : registros) linhas.push_back(lerLinha(r));
                           aplicar(linhas, erro);
                       });
}

void TConsultaNFe::aplicar(const QVector<TLinhaNFe>& linhas, const QString& erro)
{
    m_erro = erro;
    if (!erro.isEmpty()) TLog::Erro(kModulo, QStringLiteral("lista de NF-e"), erro);
    // Read before m_linhas is replaced; afterwards m_atual would point at a row of the new list.
    const int anterior = LinhaAtual() ? LinhaAtual()->Codigo : 0;
    m_linhas = linhas;
    // The selection follows the NF-e and not its position: if code 40 moves from row 2 to row 5,
    // m_atual becomes 5. When the code is gone the first row is taken, and an empty list gives -1.
    m_atual = m_linhas.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].Codigo == anterior) m_atual = i;
    // Emitted after a failed search too, so a listener has to look at ErroDaLista to tell a
    // failure from an empty result.
    emit ListaPronta();
}

bool TConsultaNFe::AguardarLista(int ms)
{
    return m_pesquisa.Aguardar(ms);
}

void TConsultaNFe::Posicionar(int indice)
{
    // An index outside a filled list keeps the present row: with three rows, 7 changes nothing.
    m_atual = (indice >= 0 && indice < m_linhas.size()) ? indice : (m_linhas.isEmpty() ? -1 : m_atual);
}

const TLinhaNFe* TConsultaNFe::LinhaAtual() const
{
    // The pointer leads into m_linhas and holds only until aplicar replaces the list, so copy what
    // must outlive that.
    return (m_atual >= 0 && m_atual < m_linhas.size()) ? &m_linhas[m_atual] : nullptr;
}

Currency TConsultaNFe::TotalLista() const
{
    // Adds up the loaded rows, so the sum covers the tab, period and text of the last search that
    // was answered.
    Currency t;
    for (const TLinhaNFe& l : m_linhas) t += l.Total;
    return t;
}

QVector<TItemListaNFe> TConsultaNFe::Itens(int nfe) const
{
    QVector<TItemListaNFe> itens;
    // Runs directly on the shared connection, unlike the list. The columns are read by position
    // below, so the SELECT order and the indexes must change together. An item survives a missing
    // product or grade row, only without those texts.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.ITEM, D.COD_BARRA, D.UNIDADE, D.PRECO, D.QTD, D.TOTAL, D.NPEDIDO, P.DESCRICAO, "
                       "P.MEDIDAS, G.TAMANHO, G.COR FROM NFE_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                       "LEFT JOIN PRODUTO_GRADE G ON G.CODIGO = D.FK_GRADE WHERE D.FKNFE = ? ORDER BY D.ITEM"),
        {nfe});
    while (q.next()) {
        TItemListaNFe i;
        i.Item = q.value(0).toInt();
        i.CodBarra = texto(q.value(1));
        i.Unidade = texto(q.value(2));
        i.Preco = moeda(q.value(3));
        i.Qtd = moeda(q.value(4));
        i.Total = moeda(q.value(5));
        i.NPedido = q.value(6).toInt();
        i.Descricao = texto(q.value(7));
        // Size and colour take precedence over MEDIDAS: "M" and "AZUL" append " - M AZUL". When
        // one of them is empty the trim removes the spare space, and when both are, MEDIDAS gets
        // its turn.
        const QString grade = (texto(q.value(9)) + QLatin1Char(' ') + texto(q.value(10))).trimmed();
        const QString medidas = texto(q.value(8));
        if (!grade.isEmpty())
            i.Descricao += QStringLiteral(" - ") + grade;
        else if (!medidas.isEmpty())
            i.Descricao += QStringLiteral(" - ") + medidas;
        itens.push_back(i);
    }
    return itens;
}

QVector<QPair<int, QString>> TConsultaNFe::Clientes() const
{
    // Key 0 is the value for which Compor leaves the customer clause out.
    QVector<QPair<int, QString>> c{{0, u("<todas os clientes")}};
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, RAZAO, CNPJ FROM PESSOA WHERE CLI = 'S' ORDER BY RAZAO"));
    while (q.next()) c.push_back({q.value(0).toInt(), texto(q.value(1)) + QStringLiteral(" | ") + texto(q.value(2))});
    return c;
}

// ---- commands ---------------------------------------------------------------------------------

std::unique_ptr<TEdicaoNFe> TConsultaNFe::editor(int codigo)
{
    auto e = std::make_unique<TEdicaoNFe>(m_dados, m_estoque);
    // The hook runs before Abrir, so whatever it replaces is already in place when the NF-e is
    // opened.
    if (PrepararEdicao) PrepararEdicao(*e);
    // Code 0 gives an editor with nothing opened, as CriarNota needs; with a real code the caller
    // must test for null.
    if (codigo > 0) {
        TAberturaNFe a;
        a.codigo = codigo;
        if (!e->Abrir(a)) return nullptr;
    }
    return e;
}

int TConsultaNFe::Novo()
{
    if (!m_direitos.incluir) return 0;
    auto e = editor(0);
    const int codigo = e->CriarNota();
    TLog::Info(kModulo, QStringLiteral("nova NF-e"), QStringLiteral("codigo ") + QString::number(codigo));
    return codigo;
}

std::optional<TAberturaNFe> TConsultaNFe::Alterar()
{
    const TLinhaNFe* l = LinhaAtual();
    if (!l || !m_direitos.alterar) return std::nullopt;
    // The row as stored now: the list may be older than the row.
    const QString s = texto(m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?"), {l->Codigo}));
    TAberturaNFe a;
    a.codigo = l->Codigo;
    a.editar = true;
    // These two statuses open for composing: the items can be changed and saved, but not
    // transmitted from there.
    if (s == QLatin1String("1") || s == QLatin1String("4")) {
        a.gravar = true;
        a.transmitir = false;
        a.sair = true;
        a.itensEditaveis = true;
    } else if (s == QLatin1String("7")) {
        // The reverse of the case above: the contents are fixed and transmitting is the one action
        // left.
        a.gravar = false;
        a.transmitir = true;
        a.sair = false;
        a.itensEditaveis = false;
    } else {
        TDialogo::Avisar(QStringLiteral("NFe"), u("Não é possivel alterar NFe Transmitida!"));
        return std::nullopt;
    }
    return a;
}

int TConsultaNFe::Duplicar()
{
    const TLinhaNFe* l = LinhaAtual();
    if (!l) {
        TDialogo::Avisar(QStringLiteral("NFe"), u("Nenhuma nota fiscal selecionada para duplicar."));
        return 0;
    }
    if (!m_direitos.incluir) return 0;
    // The code is copied out so that the steps below do not depend on a pointer into the list.
    const int origem = l->Codigo;
    auto e = editor(0);
    // The new row is made before the transaction below begins and is not undone with it, which is
    // why the handler deletes it explicitly.
    const int novo = e->CriarNota();
    try {
        // Master fields and items belong to one transaction, confirmed only after the last item.
        // On an exception t is destroyed before the handler runs, so the DELETE there works
        // outside it.
        TransacaoDados t(m_dados.Conexao());
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT * FROM NFE_MASTER WHERE CODIGO = ?"), {origem});
        if (!q.next()) throw EEdicaoNFe(u("Nenhuma nota fiscal selecionada para duplicar."));
        const QSqlRecord r = q.record();
        QStringList sets;
        QVariantList valores;
        for (int i = 0; i < r.count(); ++i) {
            const QString campo = r.fieldName(i).toUpper();
            // A column skipped here keeps whatever CriarNota stored in the new row.
            if (colunasNaoCopiadas().contains(campo)) continue;
            sets << campo + QStringLiteral(" = ?");
            valores << r.value(i);
        }
        // Added last to match the final placeholder, the one in the WHERE clause.
        valores << novo;
        m_dados.Executa(QStringLiteral("UPDATE NFE_MASTER SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE CODIGO = ?"),
                        valores);
        // CODIGO and FKNFE are skipped because campos already begins with them, and an INSERT may
        // not name a column twice. The others are simply left out of the INSERT.
        static const QStringList semCopia = {QStringLiteral("FKNFE"), QStringLiteral("CODIGO"),
                                             QStringLiteral("VL_OPERACAO"), QStringLiteral("TPESO_L"),
                                             QStringLiteral("TPESO_B"), QStringLiteral("GERA_ES")};
        QSqlQuery itens =
            m_dados.Executa(QStringLiteral("SELECT * FROM NFE_DETALHE WHERE FKNFE = ? ORDER BY ITEM"), {origem});
        // The items are read completely before the first INSERT, so the new rows cannot affect a
        // cursor still reading the same table.
        QVector<QSqlRecord> linhas;
        while (itens.next()) linhas.push_back(itens.record());
        for (const QSqlRecord& item : linhas) {
            QStringList campos{QStringLiteral("CODIGO"), QStringLiteral("FKNFE")};
            // Each copied item gets a key of its own. campos and v must grow in step, since the
            // nth placeholder takes the nth value.
            QVariantList v{ChaveNova(m_dados, QStringLiteral("NFE_DETALHE")), novo};
            for (int i = 0; i < item.count(); ++i) {
                const QString campo = item.fieldName(i).toUpper();
                if (semCopia.contains(campo)) continue;
                campos << campo;
                v << item.value(i);
            }
            QStringList marcas;
            // One mark for each column, so three columns give "?, ?, ?".
            for (int i = 0; i < campos.size(); ++i) marcas << QStringLiteral("?");
            m_dados.Executa(QStringLiteral("INSERT INTO NFE_DETALHE (") + campos.join(QStringLiteral(", ")) +
                                QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
                            v);
        }
        t.Confirma();
    } catch (...) {
        // The empty row made for the copy goes too.
        try {
            // The status condition limits the DELETE to a row that is still open.
            m_dados.Executa(QStringLiteral("DELETE FROM NFE_MASTER WHERE CODIGO = ? AND SITUACAO = '1'"), {novo});
            m_dados.Commit();
        } catch (const std::exception& x) {
            // Only logged, so that the throw below passes on the first error, the one that stopped
            // the copy.
            TLog::Erro(kModulo, QStringLiteral("duplicar NF-e: desfazer"), QString::fromUtf8(x.what()));
        }
        throw;
    }
    TLog::Info(kModulo, QStringLiteral("NF-e duplicada"),
               QStringLiteral("codigo ") + QString::number(origem) + QStringLiteral(" -> ") + QString::number(novo));
    return novo;
}

bool TConsultaNFe::PodeImprimir() const
{
    const TLinhaNFe* l = LinhaAtual();
    // This is the status held in the loaded list; unlike Alterar, no fresh read is made.
    return l && (l->Situacao == QLatin1String("2") || l->Situacao == QLatin1String("3") ||
                 l->Situacao == QLatin1String("7"));
}

bool TConsultaNFe::Imprimir(bool resumido)
{
    if (!PodeImprimir()) return false;
    auto e = editor(LinhaAtual()->Codigo);
    if (!e) return false;
    if (resumido)
        e->ImprimirResumido();
    else
        e->ImprimirNormal();
    return true;
}

std::optional<QString> TConsultaNFe::XmlParaSalvar() const
{
    const TLinhaNFe* l = LinhaAtual();
    if (!l) {
        TDialogo::Avisar(QStringLiteral("NFe"), u("Nenhuma NFe selecionada."));
        return std::nullopt;
    }
    // The list's SELECT does not carry the XML, so it is read here for the one row that needs it.
    const QString xml =
        m_dados.Valor(QStringLiteral("SELECT XML FROM NFE_MASTER WHERE CODIGO = ?"), {l->Codigo}).toString();
    if (xml.trimmed().isEmpty()) {
        TDialogo::Avisar(QStringLiteral("NFe"),
                         u("Esta nota não possui XML gravado (em digitação ou ainda não transmitida)."));
        return std::nullopt;
    }
    return xml;
}

QString TConsultaNFe::NomeArquivoXml(const TLinhaNFe& l)
{
    // A key counts only when it is exactly 44 digits. Otherwise number 15 of series 1 is named
    // NFe-15-serie-1.xml.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    const QString chave = l.Chave.trimmed();
    if (digitos.match(chave).hasMatch()) return chave + QStringLiteral("-nfe.xml");
    QString serie = l.Serie.trimmed();
    // The series becomes part of a file name, so only letters and digits stay: "1/A" gives "1A".
    serie.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
    return QStringLiteral("NFe-") + QString::number(l.Numero) + QStringLiteral("-serie-") + serie +
           QStringLiteral(".xml");
}

QString TConsultaNFe::SalvarXml(const QString& xml, const QString& arquivo) const
{
    QString caminho = arquivo;
    // Only the last suffix counts, in either case: nota.XML is kept, while nota.v2 becomes
    // nota.v2.xml.
    if (QFileInfo(caminho).suffix().toLower() != QLatin1String("xml")) caminho += QStringLiteral(".xml");
    // A text test and not a parse: one of the two tags has to occur somewhere, or nothing is
    // written.
    if (!xml.contains(QLatin1String("<NFe")) && !xml.contains(QLatin1String("<nfeProc"))) {
        TDialogo::Erro(QStringLiteral("Salvar XML"), u("Não foi possível interpretar o XML desta nota."));
        return {};
    }
    QSaveFile f(caminho);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an existing file untouched. The order of the tests matters, because commit is reached
    // only after open and write have succeeded.
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.commit()) {
        TDialogo::Erro(QStringLiteral("Salvar XML"), u("Não foi possível salvar o XML: ") + f.errorString());
        return {};
    }
    if (!QFileInfo::exists(caminho)) {
        TDialogo::Erro(QStringLiteral("Salvar XML"), u("Falha ao gravar o arquivo XML."));
        return {};
    }
    return caminho;
}

std::optional<TEdicaoNFe::TEmailNFe> TConsultaNFe::Email()
{
    const TLinhaNFe* l = LinhaAtual();
    if (!l || l->Situacao != QLatin1String("2")) return std::nullopt;
    auto e = editor(l->Codigo);
    if (!e) return std::nullopt;
    std::optional<TEdicaoNFe::TEmailNFe> m = e->EmailNFe();
    // Replaces the message the editor prepared; for number 15 it ends in "nº15".
    if (m) m->mensagem = u("SEGUE EM ANEXO XML E DANFE NFE nº") + m->numero;
    return m;
}

bool TConsultaNFe::WhatsApp()
{
    const TLinhaNFe* l = LinhaAtual();
    if (!l || l->Codigo <= 0) {
        TDialogo::Avisar(QStringLiteral("NFe"), u("Nenhuma NFe Selecionada."));
        return false;
    }
    if (l->Situacao != QLatin1String("2") && l->Situacao != QLatin1String("3")) return false;
    // A copy of the row, because its fields are still needed after the dialog below, and a list
    // answer arriving meanwhile would replace m_linhas.
    const TLinhaNFe linha = *l;
    const QString pasta = QDir(m_dados.PastaExe()).filePath(QStringLiteral("PDF"));
    // mkpath also succeeds when the folder exists already, so only a real failure throws.
    if (!QDir().mkpath(pasta)) throw EEdicaoNFe(u("Não foi possível criar a pasta ") + pasta);
    QString serie = linha.Serie;
    serie.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
    // The name is built from number and series alone, so sending the same NF-e again uses the same
    // two paths.
    const QString nome = QStringLiteral("NFe Numero ") + QString::number(linha.Numero) + QStringLiteral(" Serie ") + serie;
    const QString pdf = QDir(pasta).filePath(nome + QStringLiteral(".pdf"));
    const QString xml = QDir(pasta).filePath(nome + QStringLiteral(".xml"));
    auto e = editor(linha.Codigo);
    if (!e) return false;
    // Comes before the question to the user, since the call below is handed the path of the PDF.
    e->GravarDanfeEXml(pdf, xml);
    const QString empresa = m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed();
    // On false the row stays unmarked, and the files written above are not removed here.
    if (!TWhatsApp::PerguntarEEnviar(m_dados, QStringLiteral("Enviar NF-e por WhatsApp"), linha.NumeroWhatsapp,
                                     u("Conforme solicitado, segue o DANFE da NF-e número ") +
                                         QString::number(linha.Numero) + QStringLiteral("."),
                                     pdf, QStringLiteral("NFE"), linha.Razao, empresa))
        return false;
    // The status and both paths are stored in one statement, so a row marked here also tells where
    // its files are. The loaded list keeps the old status until the next localiza.
    m_dados.Executa(QStringLiteral("UPDATE NFE_MASTER SET ENVIO_WHATS_STATUS = 1, PATH_PDF_WHATS = ?, "
                                   "PATH_XML_WHATS = ? WHERE CODIGO = ?"),
                    {pdf, xml, linha.Codigo});
    m_dados.Commit();
    return true;
}
