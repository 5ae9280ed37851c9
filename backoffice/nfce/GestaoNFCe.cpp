// The screen's set-up, its list and the items of the selected receipt.
#include "backoffice/nfce/GestaoNFCe.h"

#include "backoffice/nfce/GestaoNFCeInterno.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "fiscal/print/FiscNFeDANFCeFortes.h"
#include "pos/nfce/emissao/EmissaoNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/nfce/servico/ServiceNFCe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <atomic>

using namespace uGestaoNFCe;

namespace {


// Fields are read by the names and aliases that SqlLista selects (CAIXA, VENDEDOR and LOGIN come
// from joined tables), so a renamed column there must be renamed here too.
TLinhaNFCe lerLinha(const QSqlRecord& r)
{
    TLinhaNFCe l;
    l.Codigo = Inteiro(r, "CODIGO");
    l.Serie = Texto(r, "SERIE");
    l.Numero = Inteiro(r, "NUMERO");
    l.Modelo = Texto(r, "MODELO");
    l.DataEmissao = r.value(QStringLiteral("DATA_EMISSAO")).toDate();
    l.Chave = Texto(r, "CHAVE");
    l.Protocolo = Texto(r, "PROTOCOLO");
    l.CpfNota = Texto(r, "CPF_NOTA");
    l.Situacao = Texto(r, "SITUACAO");
    l.Total = Dinheiro(r, "TOTAL");
    l.Subtotal = Dinheiro(r, "SUBTOTAL");
    l.Desconto = Dinheiro(r, "DESCONTO");
    l.TribFed = Dinheiro(r, "TRIB_FED");
    l.TribEst = Dinheiro(r, "TRIB_EST");
    l.TribMun = Dinheiro(r, "TRIB_MUN");
    l.FkVenda = Inteiro(r, "FK_VENDA");
    l.Cliente = Inteiro(r, "ID_CLIENTE");
    l.Empresa = Inteiro(r, "FKEMPRESA");
    const QVariant cstat = r.value(QStringLiteral("ULTIMO_CSTAT"));
    // Converted only when not null, so a receipt without a status stays distinct from one whose
    // status is a number.
    if (!cstat.isNull()) l.UltimoCStat = Inteiro(cstat);
    l.UltimoXMotivo = r.value(QStringLiteral("ULTIMO_XMOTIVO")).toString();
    l.Tentativas = Inteiro(r, "TENTATIVAS_TRANSMISSAO");
    const QVariant ultima = r.value(QStringLiteral("ULTIMA_TENTATIVA"));
    if (!ultima.isNull()) l.UltimaTentativa = ultima.toDateTime();
    l.Razao = Texto(r, "RAZAO");
    l.Whatsapp = Texto(r, "WHATSAPP");
    l.Email = Texto(r, "EMAIL1");
    l.Caixa = Texto(r, "CAIXA");
    l.Vendedor = Texto(r, "VENDEDOR");
    l.Login = Texto(r, "LOGIN");
    return l;
}

} // namespace

TGestaoNFCe::TGestaoNFCe(TDados& dados, TdmNFe* dm, QObject* parent)
    : QObject(parent), m_dados(dados), m_dm(dm), m_envio(std::make_unique<Envio>())
{
    m_servicos.Aguardar = TServicosEmissaoNFCe::Padrao().Aguardar;
    // The clock must be set before the next line calls it. Replacing Agora later through
    // Servicos() does not move the period already put in Filtro.
    m_servicos.Agora = [] { return TAmbiente::Atual().Agora(); };
    const QDate hoje = m_servicos.Agora().date();
    // The first search covers the current month up to today: on 17 March, from 1 March to 17
    // March.
    Filtro.inicio = QDate(hoje.year(), hoje.month(), 1);
    Filtro.fim = hoje;
}

TGestaoNFCe::~TGestaoNFCe()
{
    if (m_ncmPendentes > 0) AbortarConsultasNCM();
    // The preview engine must let go of the DANFCe object first: m_danfceVisualizacao is declared
    // after the engine and so is destroyed before it, which would leave the engine with a dangling
    // pointer.
    if (m_motorVisualizacao) m_motorVisualizacao->SetDANFE(nullptr);
    // The explicit resets fix the order service, engine, log. Left to the member order, the log
    // would go before the engine.
    m_servico.reset();
    m_motor.reset();
    m_log.reset();
}

// ---- set-up ----------------------------------------------------------------------------------

void TGestaoNFCe::AplicarPermissoes()
{
    // The default menu entry is written to the shared TDados, and only when none is set. It has to
    // come before Habilitacoes, which takes it as an argument, and the button right is read after
    // that call.
    if (m_dados.aMenu.isEmpty()) m_dados.aMenu = QStringLiteral("MnNFCe");
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmNFCe"));
    m_editar = m_dados.PermissaoBotao(QStringLiteral("EDITAR")) == QLatin1String("S");
}

// False means that AbreTerminal found no terminal. An exception is logged as a warning and still
// returns true, with the series empty; ComporFiltro then ignores the terminal limit.
bool TGestaoNFCe::CarregarSerieLocal()
{
    m_serieLocal.clear();
    try {
        if (!m_dados.AbreTerminal()) return false;
        m_serieLocal = m_dados.Terminal(QStringLiteral("SERIE")).toString().trimmed();
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("serie do terminal"), QString::fromUtf8(e.what()));
        m_serieLocal.clear();
    }
    return true;
}

bool TGestaoNFCe::PesquisaPorParte() const
{
    // A failed read counts as "not S", so the search goes on with prefix matches instead of
    // stopping.
    try {
        return m_dados
                   .Valor(QStringLiteral("SELECT PESQUISA_POR_PARTE FROM EMPRESA WHERE CODIGO = ?"),
                          {m_dados.idEmpresa})
                   .toString()
                   .trimmed()
                   .toUpper() == QLatin1String("S");
    } catch (const std::exception&) {
        return false;
    }
}

// ---- list ------------------------------------------------------------------------------------

void TGestaoNFCe::localiza()
{
    // These three fields are overwritten at each search, so a value set in them from outside does
    // not last. The other fields of Filtro are the caller's. The search option is read again each
    // time, so a change in EMPRESA applies from the next search.
    Filtro.empresa = m_dados.idEmpresa;
    Filtro.serieLocal = m_serieLocal;
    Filtro.porParte = PesquisaPorParte();
    const std::optional<uFiltroNFCe::TConsultaNFCe> consulta = uFiltroNFCe::ComporFiltro(Filtro);
    if (!consulta) return; // a date that is not one: the list stays as it was
    const uFiltroNFCe::TConsultaNFCe c = *consulta;
    // The callback runs after this method may have returned, so it holds its own copy of the
    // composed filter and not a reference to the local one.
    m_pesquisa.Iniciar(m_dados.Conexao().connectionName(), uFiltroNFCe::SqlListaComFiltro(c), c.valores,
                       [this, c](const QVector<QSqlRecord>& registros, const QString& erro) {
                           QVector<TLinhaNFCe> linhas;
                           linhas.reserve(registros.size());
                           for (const QSqlRecord& r : registros) linhas.push_back(lerLinha(r));
                           // Stored when the answer arrives, not when the search starts, so it
                           // describes the list on show. It comes before AplicarListagem because
                           // that emits ListaPronta, and a slot may ask for UltimaConsulta.
                           m_ultimaConsulta = c;
                           AplicarListagem(linhas, erro);
                       });
}

void TGestaoNFCe::AplicarListagem(const QVector<TLinhaNFCe>& linhas, const QString& erro)
{
    // Assigned on success too, which clears the error of an earlier search.
    m_erroLista = erro;
    if (!erro.isEmpty()) TLog::Erro(kModulo, QStringLiteral("lista de NFC-e"), erro);
    m_linhas = linhas;
    // A new list selects its first row, whatever was selected before; a caller that wants to stay
    // on a receipt calls LocalizarCodigo afterwards. The signal goes out last, when rows,
    // selection and error already agree.
    m_atual = m_linhas.isEmpty() ? -1 : 0;
    emit ListaPronta();
}

bool TGestaoNFCe::AguardarLista(int ms)
{
    return m_pesquisa.Aguardar(ms);
}

void TGestaoNFCe::Posicionar(int indice)
{
    // An index outside the list leaves the selection alone: with three rows and row 1 current,
    // asking for 7 stays on 1. An empty list gives -1.
    m_atual = indice >= 0 && indice < m_linhas.size() ? indice : (m_linhas.isEmpty() ? -1 : m_atual);
}

const TLinhaNFCe* TGestaoNFCe::LinhaAtual() const
{
    // The pointer leads into m_linhas and is valid only until the list is replaced; code that may
    // refresh the list or process events must copy the row first. Null means no current row.
    return m_atual >= 0 && m_atual < m_linhas.size() ? &m_linhas[m_atual] : nullptr;
}

bool TGestaoNFCe::LocalizarCodigo(int codigo)
{
    // Looks through the loaded rows, not the database, so a receipt outside the current tab or
    // period is not found. In that case the selection does not change.
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].Codigo == codigo) {
            m_atual = i;
            return true;
        }
    return false;
}

Currency TGestaoNFCe::TotalLista() const
{
    Currency t;
    // Adds up the rows in memory, so the sum follows the current tab and filter.
    for (const TLinhaNFCe& l : m_linhas) t += l.Total;
    return t;
}

QVector<TItemNFCe> TGestaoNFCe::Itens(int cupom) const
{
    QVector<TItemNFCe> r;
    // FKVENDA holds the receipt's CODIGO here, not the sale's number. The left joins keep items
    // whose product or variant row no longer exists, and CODIGO settles the order of items with
    // equal ITEM.
    QSqlQuery q =
        Executa(m_dados.Conexao(),
                QStringLiteral(
                    "SELECT D.CODIGO, D.ITEM, D.ID_PRODUTO, D.COD_BARRA, D.QTD, D.UNIDADE, D.PRECO, D.VALOR_ITEM, "
                    "D.VDESCONTO, D.TOTAL, D.VICMSDESON, P.DESCRICAO, P.MEDIDAS, G.TAMANHO, G.COR "
                    "FROM NFCE_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                    "LEFT JOIN PRODUTO_GRADE G ON G.CODIGO = D.FK_GRADE WHERE D.FKVENDA = ? ORDER BY D.ITEM, D.CODIGO"),
                {cupom});
    while (q.next()) {
        const QSqlRecord rec = q.record();
        TItemNFCe i;
        i.Codigo = Inteiro(rec, "CODIGO");
        i.Item = Inteiro(rec, "ITEM");
        i.Produto = Inteiro(rec, "ID_PRODUTO");
        i.CodBarra = Texto(rec, "COD_BARRA");
        i.Qtd = Dinheiro(rec, "QTD");
        i.Unidade = Texto(rec, "UNIDADE");
        i.Preco = Dinheiro(rec, "PRECO");
        i.ValorItem = Dinheiro(rec, "VALOR_ITEM");
        i.Desconto = Dinheiro(rec, "VDESCONTO");
        i.Total = Dinheiro(rec, "TOTAL");
        i.IcmsDesonerado = Dinheiro(rec, "VICMSDESON");
        // The product's description, then the variant's size and colour, else its measures.
        QString variante = Texto(rec, "TAMANHO");
        const QString cor = Texto(rec, "COR");
        // Size "M" and colour "AZUL" give "M AZUL"; without a size, trimming removes the leading
        // blank and leaves "AZUL". A product "CAMISA" then shows as "CAMISA - M AZUL".
        if (!cor.isEmpty()) variante = (variante + QLatin1Char(' ') + cor).trimmed();
        i.Descricao = rec.value(QStringLiteral("DESCRICAO")).toString();
        if (!variante.isEmpty())
            i.Descricao += QStringLiteral(" - ") + variante;
        else if (!Texto(rec, "MEDIDAS").isEmpty())
            i.Descricao += QStringLiteral(" - ") + Texto(rec, "MEDIDAS");
        r.push_back(i);
    }
    return r;
}

QString TGestaoNFCe::Xml(int cupom) const
{
    // The list statement does not fetch the XML, so each call reads it from the database and sees
    // the document as stored now.
    return m_dados.Valor(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE CODIGO = ?"), {cupom}).toString();
}

void TGestaoNFCe::Fechar()
{
    // Calling an empty std::function throws, so without an installed dashboard service this does
    // nothing.
    if (m_servicos.CarregaPainel) m_servicos.CarregaPainel();
}

TLogNFCe& TGestaoNFCe::Log()
{
    // Created on first use and kept until the destructor, so the returned reference must not
    // outlive the screen.
    if (!m_log) m_log = std::make_unique<TLogNFCe>(m_dados);
    return *m_log;
}
