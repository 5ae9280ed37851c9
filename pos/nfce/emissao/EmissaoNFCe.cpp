/*
 * Takes one sale through the issue of its consumer receipt at the checkout, from the first checks
 * to the print. cxTransmitirClick starts a fresh Estado, reads the settings and turns exceptions
 * into a dialog and a rethrow; Emitir creates the receipt row and builds the document; EnviarNFCe
 * signs it, consults or sends it, and reduces the answer to one TDesfechoNFCe; AplicarDesfecho
 * stores that outcome, through Finalizar when the sale closes with it. These steps share m_estado
 * and the note held by m_motor, so their order matters. Printing, drawer, waiting and the SAT
 * route go through the replaceable functions of m_servicos.
 */
#include "pos/nfce/emissao/EmissaoNFCe.h"

#include "common/base/AguardarTrabalho.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/nfe/rules/DespachoRetornoNFCe.h"
#include "fiscal/nfe/rules/ProvaAutorizacaoNFCe.h"
#include "fiscal/nfe/engine/RegrasCFOPNotasFiscais.h"
#include "fiscal/nfe/rules/RegrasCFOPNFCe.h"
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/emissao/PassosCheckout.h"
#include "pos/nfce/dados/ContingenciaNFCe.h"
#include "pos/nfce/dados/ProntidaoNFCe.h"
#include "pos/nfce/econf/DmECONF.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/nfce/registro/RegistroNFCe.h"
#include "pos/sale/RepositorioVenda.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <algorithm>
#include <exception>
#include <thread>

using namespace uDespachoRetornoNFCe;

namespace {

// Drops the mask so that the length tells a company from a person: "12.345.678/0001-95" gives 14
// digits, "123.456.789-09" gives 11. A text without digits gives an empty string.
QString digitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// An error of an issuing step, with the text the operator sees (the step's prefix added on the
// way out).
class EPassoEmissao : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

QString textoDe(const std::exception& e)
{
    // The cast sees the real type because the handlers catch by reference. Message() keeps the
    // text as a QString; other exceptions carry bytes, read here as UTF-8.
    if (auto f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// Names the step in front of its error. What leaves is an EPassoEmissao whatever std::exception
// came in, so a handler that needs the original type must sit inside `f`. "Cupom não encontrado."
// thrown by EnviarNFCe becomes "[Enviar/Gravar NFCe] Cupom não encontrado.", and Falhar then puts
// "Erro ao transmitir venda: " before that.
template <class F>
void comPrefixo(const QString& prefixo, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        throw EPassoEmissao(prefixo + textoDe(e));
    }
}

} // namespace

// What one issue remembers between its steps. cxTransmitirClick replaces the whole object for each
// sale, so no key, proof or flag passes to the next one; a reference taken from it is good until
// that replacement.
struct TEmissaoNFCe::Estado
{
    int venda = 0;
    TVenda valor;            // the sale as this issue read it; every build of its document uses it
    bool finalizada = false; // this issue finished the sale ("F", committed)
    // NFCE_MASTER.CODIGO of the receipt; 0 until the row has been created.
    int cupom = 0;
    // The receipt's number as read from its row; it changes when a failed online send is
    // renumbered.
    int numero = 0;
    QString serie;
    // The key the row held before this send. Empty means that no earlier attempt stored one, so
    // there is nothing to consult first.
    QString chaveGravada;
    int tentativas = 0;
    // The outcome rests on the consultation of a stored key other than the rebuilt document's:
    // that key (and the XML stored with it) stays.
    bool chaveDaConsulta = false;
    QString xmlGravado; // the row's XML as read before the send (the stored key's document)
    // The authority's message that proved the authorisation, and its protocol number.
    QString respostaProva;
    QString protocoloProva;
    QString documentoProva; // the signed document that message proves
    // The key whose send or consultation had no usable answer is known to be absent from the
    // authority (217): its number is voided rather than consulted again.
    bool chaveAusente = false;
    // The faults of the last local check (empty when it passed).
    QString errosValidacao;
    // The sale settings' and the company's columns the issue uses, read once at its start.
    QString tipoAplicativo;
    QVariant versaoNFCe;
    TProntidaoNFCe empresa; // CNPJ, IE, state and city of the issuer
    bool estoqueFiscal = false; // EXIBE_ESTOQUE_FISCAL "S"
};

// ---------------------------------------------------------------------------------------------

TServicosEmissaoNFCe TServicosEmissaoNFCe::Padrao()
{
    // Defaults that need nothing of the program around them. CriarNFCeMaster, Reivindicar and
    // EnviarECONF stay empty here because they work on the issuer's own registry and data; the
    // constructor supplies them.
    TServicosEmissaoNFCe s;
    s.ConfigurarNFCe = [](int) {};
    // False says that the operator changed no item, so Emitir keeps the sale it has already read.
    s.EstoqueFiscal = [](int) { return false; };
    s.VincularPagamentosCartao = [](int) {};
    s.ConfigurarCFe = [] {};
    // A program that issues receipts installs the SAT path (pos/sat); without it the issue stops.
    s.EmitirCFe = [](const TPedidoCFe&) {
        throw EPassoEmissao(QStringLiteral("Módulo SAT não instalado neste programa."));
    };
    s.ImprimirDANFCe = [](int, TImpressaoNFCe) {};
    s.AbrirGaveta = [] {};
    s.ImprimirDAV = [](int) {};
    s.PerguntarDestino = [] { return TDestinoCupom::Imprimir; };
    s.EnviarWhatsApp = [](int) {};
    s.Aguardar = &AguardarTrabalho;
    return s;
}

// ---------------------------------------------------------------------------------------------

TEmissaoNFCe::TEmissaoNFCe(TDados& dados, TFiscNFeServicos& motor, TLogNFCe* log, TServicosEmissaoNFCe servicos,
                           TRepositorioVenda* repositorio)
    : m_dados(dados), m_motor(motor), m_log(log), m_servicos(std::move(servicos)),
      m_repositorio(repositorio ? *repositorio : TRepositorioVenda::Padrao()),
      m_montar(std::make_unique<TMontarNFCe>(dados, motor)), m_registro(std::make_unique<TRegistroNFCe>(dados, log)),
      m_estado(std::make_unique<Estado>())
{
    // Fills the services the caller left empty, so the steps below can call them without testing.
    // The functions made here capture `this` and must not be used after this object is gone.
    TServicosEmissaoNFCe p = TServicosEmissaoNFCe::Padrao();
    p.CriarNFCeMaster = [this](const TVenda& venda) { return m_registro->CriarNFCeMaster(venda).Codigo; };
    p.Reivindicar = [this](int cupom, const QString& chave, const QString& xml) {
        return m_registro->ReivindicarEnvio(cupom, chave, xml);
    };
    // The reconciliation event of the card lines (Ceará), through the program's ECONF module.
    p.EnviarECONF = [this](int venda) { DmECONF(m_dados).EnviarECONF(venda); };
    // An installed function wins over the default. A new service needs a line in this list, or it
    // stays empty for a caller that does not set it.
    auto completa = [](auto& f, const auto& padrao) {
        if (!f) f = padrao;
    };
    completa(m_servicos.ConfigurarNFCe, p.ConfigurarNFCe);
    completa(m_servicos.CriarNFCeMaster, p.CriarNFCeMaster);
    completa(m_servicos.EstoqueFiscal, p.EstoqueFiscal);
    completa(m_servicos.VincularPagamentosCartao, p.VincularPagamentosCartao);
    completa(m_servicos.ConfigurarCFe, p.ConfigurarCFe);
    completa(m_servicos.EmitirCFe, p.EmitirCFe);
    completa(m_servicos.Reivindicar, p.Reivindicar);
    completa(m_servicos.ImprimirDANFCe, p.ImprimirDANFCe);
    completa(m_servicos.AbrirGaveta, p.AbrirGaveta);
    completa(m_servicos.ImprimirDAV, p.ImprimirDAV);
    completa(m_servicos.EnviarECONF, p.EnviarECONF);
    completa(m_servicos.PerguntarDestino, p.PerguntarDestino);
    completa(m_servicos.EnviarWhatsApp, p.EnviarWhatsApp);
    completa(m_servicos.Aguardar, p.Aguardar);
    // The form of issue is the terminal's one decision (manual switch, then the status service).
    m_montar->AvaliarEmissao = [this] {
        TGravarLogNFCe gravar;
        if (m_log)
            gravar = [this](const QString& tipo, int cupom, int venda, const QString& mensagem) {
                TLinhaLogNFCe l;
                l.FkNfceMaster = cupom;
                l.FkVenda = venda;
                l.Evento = tipo;
                l.Mensagem = mensagem;
                m_log->Gravar(l);
            };
        TContingenciaNFCe c(m_dados.Conexao(), &m_motor, gravar);
        // Anything that is neither online nor manual contingency counts as offline, including a
        // status added to the enumeration later.
        switch (c.Avaliar()) {
        case TStatusEmissao::seOnline:
            return TStatusEmissaoNFCe::Online;
        case TStatusEmissao::seContingenciaManual:
            return TStatusEmissaoNFCe::ContingenciaManual;
        default:
            return TStatusEmissaoNFCe::Offline;
        }
    };
    m_montar->Alertar = [this](int cupom, int venda, const QString& texto) {
        if (!m_log) return;
        TLinhaLogNFCe l;
        l.FkNfceMaster = cupom;
        l.FkVenda = venda;
        l.Evento = QStringLiteral("ALERTA");
        l.Mensagem = texto;
        m_log->Gravar(l);
    };
}

TEmissaoNFCe::~TEmissaoNFCe() = default;

bool TEmissaoNFCe::EhFalhaComunicacao(const QString& texto)
{
    // The namespace is needed: the bare name would find this member again and recurse without end.
    return uDespachoRetornoNFCe::EhFalhaComunicacao(texto);
}

void TEmissaoNFCe::Mensagem(const QString& titulo, const QStringList& linhas)
{
    TDialogo::Avisar(titulo, linhas.join(QLatin1Char('\n')));
}

// Fills in the receipt and sale of the current issue, so a line written before the row exists
// carries receipt 0. The calls here pass cStat 0 where there is no code of the authority to
// record. Without a log it does nothing.
void TEmissaoNFCe::Log(const QString& evento, int cStat, const QString& xMotivo, const QString& mensagem,
                       const QString& tipoEmissao, const QString& chave)
{
    if (!m_log) return;
    TLinhaLogNFCe l;
    l.FkNfceMaster = m_estado->cupom;
    l.FkVenda = m_estado->venda;
    l.Evento = evento;
    l.CStat = cStat;
    l.XMotivo = xMotivo;
    l.Mensagem = mensagem;
    l.TipoEmissao = tipoEmissao;
    l.Chave = chave;
    m_log->Gravar(l);
}

// True when some item asks for more than its product's fiscal balance: with a balance of 5, a
// quantity of 5 passes and 6 does not. A product the query does not return is not counted as
// short.
bool TEmissaoNFCe::TemItemSemEstoqueFiscal(const TVenda& venda)
{
    // The products' fiscal balances, read in one statement for all items.
    QStringList marcas;
    QVariantList produtos;
    // One placeholder per item, so three items give "?, ?, ?" with three values in the same order.
    // A product repeated in the sale is repeated in the list, which IN accepts.
    for (const TItemVenda& i : venda.Itens) {
        marcas << QStringLiteral("?");
        produtos << i.Produto;
    }
    // Without items the statement would read "IN ()", which is not valid SQL.
    if (produtos.isEmpty()) return false;
    // The balance travels as text and is parsed into Currency, so it does not pass through a
    // floating-point number. A NULL balance is read as zero.
    std::map<int, Currency> saldo;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, CAST(COALESCE(QTD_FISCAL, 0) AS VARCHAR(40)) FROM PRODUTO WHERE CODIGO IN (%1)")
            .arg(marcas.join(QStringLiteral(", "))),
        produtos);
    while (q.next()) saldo[q.value(0).toInt()] = Currency::parse(q.value(1).toString()).value_or(Currency());
    for (const TItemVenda& i : venda.Itens) {
        const auto s = saldo.find(i.Produto);
        if (s != saldo.end() && s->second < i.Qtd) return true;
    }
    return false;
}

// Reads the sale and passes it to the other overload. The terminal test comes first, so a station
// that is not a checkout reads nothing. A sale not found goes through Falhar; other errors of the
// read leave as they are.
TResultadoEmissaoNFCe TEmissaoNFCe::cxTransmitirClick(int venda)
{
    if (!m_dados.TerminalCaixa) {
        Resultado = {};
        vFinalizou = false;
        return Resultado;
    }
    TVenda valor;
    try {
        valor = m_repositorio.Ler(m_dados, venda);
    } catch (const EVendaNaoEncontrada& e) {
        // Cleared before Falhar writes into it, or the failure would be mixed with the receipt,
        // key and protocol of the previous sale.
        Resultado = {};
        vFinalizou = false;
        Falhar(QStringLiteral("[Importar Pedido] ") + e.Message());
    }
    return cxTransmitirClick(valor);
}

// Does not return normally: it records the failure in Resultado, tells the operator and throws the
// same text. Callers need no return after it, and whoever catches the exception can still read
// Resultado and need not show the message again.
void TEmissaoNFCe::Falhar(const QString& causa)
{
    const QString texto = QStringLiteral("Erro ao transmitir venda: ") + causa;
    Resultado.falhou = true;
    Resultado.mensagem = texto;
    TDialogo::Avisar(
        QStringLiteral("Atenção"),
        texto + QStringLiteral(
                    "\n\nOs lancamentos financeiros foram mantidos; reimporte o pedido (F5) para reemitir a NFC-e."));
    throw EPassoEmissao(texto);
}

// Issues the receipt of a sale already read. A plain return covers an issue that went through, one
// the operator declined and one stopped by a check already shown on screen; anything else leaves
// as the exception Falhar throws.
TResultadoEmissaoNFCe TEmissaoNFCe::cxTransmitirClick(const TVenda& venda)
{
    Resultado = {};
    vFinalizou = false;
    m_estado = std::make_unique<Estado>();
    m_estado->venda = venda.Codigo();
    m_estado->valor = venda;
    if (!m_dados.TerminalCaixa) return Resultado;
    // A sale already finished is not issued again.
    if (venda.Cabecalho.Finalizada()) {
        // Reported as issued so that the checkout can close. The row is not read on this path, so
        // receipt, key and protocol stay at their defaults.
        vFinalizou = true;
        Resultado.emitida = true;
        Resultado.mensagem = QStringLiteral("Esta venda já foi finalizada.");
        return Resultado;
    }
    // The sale settings, the company and the sale's customer in one read, for every step below.
    const int cliente = venda.Cabecalho.Cliente;
    QVariant clientePadrao, cnpjCliente;
    {
        // RDB$DATABASE has exactly one row in Firebird, so the outer joins give one row even when
        // the settings, the company or the customer are missing; their columns are then NULL. A
        // sale without a customer binds a typed NULL, which matches no PESSOA.
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT P.TIPO_APLICATIVO, P.VERSAODF, P.CLIENTE_PADRAO, E.CNPJ, E.IE, E.UF, E.ID_CIDADE, "
                           "E.EXIBE_ESTOQUE_FISCAL, C.CNPJ FROM RDB$DATABASE "
                           "LEFT JOIN VENDAS_PARAMETROS P ON P.EMPRESA = ? LEFT JOIN EMPRESA E ON E.CODIGO = ? "
                           "LEFT JOIN PESSOA C ON C.CODIGO = ?"),
            {m_dados.idEmpresa, m_dados.idEmpresa,
             cliente > 0 ? QVariant(cliente) : QVariant(QMetaType(QMetaType::Int))});
        if (q.next()) {
            Estado& e = *m_estado;
            e.tipoAplicativo = q.value(0).toString().trimmed().toUpper();
            e.versaoNFCe = q.value(1);
            clientePadrao = q.value(2);
            e.empresa.cnpj = q.value(3).toString();
            e.empresa.ie = q.value(4).toString();
            e.empresa.uf = q.value(5).toString();
            e.empresa.idCidade = q.value(6);
            e.estoqueFiscal = q.value(7).toString().trimmed().toUpper() == QLatin1String("S");
            cnpjCliente = q.value(8);
        }
    }
    const QString tipoApp = m_estado->tipoAplicativo;

    // 1. Consumer document: a company (14 digits) asks first. Without one typed, the registered
    // customer's (other than the walk-in one).
    {
        // A typed document of 14 digits is kept; anything else gives way to the registered
        // customer's, when there is one. For example, nothing typed and a customer with a 14-digit
        // CNPJ leads to the question. `doc` serves this question alone and does not change what
        // the receipt carries.
        QString doc = digitos(venda.Cabecalho.CpfNota);
        if (doc.size() != 14 && cliente != clientePadrao.toInt() && !cnpjCliente.isNull())
            doc = digitos(cnpjCliente.toString());
        if (tipoApp == QLatin1String("N") && doc.size() == 14) {
            const QString texto =
                QStringLiteral("O cliente desta venda é Pessoa Jurídica (CNPJ).\n"
                               "A NFCe destina-se a consumidor final (pessoa física).\n\n"
                               "Deseja emitir a NFCe mesmo assim?\n\n"
                               "Não = voltar e usar o botão F7 | NFe Online para emitir NF-e (modelo 55).");
            // Declining leaves before Emitir, so no receipt row has been made and the sale stays
            // open for the other route.
            if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), texto)) return Resultado;
        }
    }

    // Emitir stops in two ways: it returns when the operator has already been told why, with
    // Resultado.falhou set, and throws otherwise. Only the second needs Falhar.
    try {
        Emitir();
    } catch (const std::exception& e) {
        Falhar(textoDe(e));
    }
    // The checkout closes only on a finished sale.
    vFinalizou = m_estado->finalizada;
    // This follows the finish of the sale, not the authorisation. A rejected or contingency
    // receipt whose sale was closed also gives true; the fiscal outcome is in situacao and cStat
    // below.
    Resultado.emitida = vFinalizou;
    // Read back from the row, because a renumbering may have changed the key since the issue
    // began. An issue stopped before the row existed has receipt 0 and skips this.
    if (m_estado->cupom > 0) {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT SITUACAO, CHAVE, PROTOCOLO, ULTIMO_CSTAT FROM NFCE_MASTER WHERE CODIGO = ?"),
            {m_estado->cupom});
        if (q.next()) {
            Resultado.situacao = q.value(0).toString().trimmed();
            Resultado.chave = q.value(1).toString().trimmed();
            Resultado.protocolo = q.value(2).toString().trimmed();
            Resultado.cStat = q.value(3).toInt();
        }
        Resultado.cupom = m_estado->cupom;
    }
    return Resultado;
}

// Works on the company columns cxTransmitirClick stored in Estado, without another query; before
// that read they are blank.
TProntidaoNFCe TEmissaoNFCe::ProntidaoDaEmpresa(const QVariant& versaoNFCe)
{
    TProntidaoNFCe p = m_estado->empresa;
    p.versaoNFCe = versaoNFCe;
    return p;
}

// Runs the issue in an order that matters: the settings and stock checks come before
// CriarNFCeMaster so that stopping there leaves no receipt row, and the card payments are bound
// before the document is built because the document is made from them.
void TEmissaoNFCe::Emitir()
{
    TDados& d = m_dados;
    Estado& e = *m_estado;
    const QString tipoApp = e.tipoAplicativo;
    const QVariant versao = e.versaoNFCe;
    // "S" and "M" take the CF-e route; every other value, including an empty one, is issued as
    // NFC-e. The column was trimmed and upper-cased when it was read.
    const bool nfce = tipoApp != QLatin1String("S") && tipoApp != QLatin1String("M");
    d.AbreTerminalRow();
    if (nfce) {
        bool ok = false;
        const int tipo = d.Terminal(QStringLiteral("TIPOIMPRESSORA")).toString().trimmed().toInt(&ok);
        // Comes before the readiness check, which examines the engine's settings and must see them
        // as configured for this terminal.
        m_servicos.ConfigurarNFCe(ok ? tipo : 0);
        // Everything the receipt lacks is named at once, before a receipt row exists.
        const QString faltas = TProntidaoNFCe::Mensagem(ProntidaoDaEmpresa(versao).Faltas(m_motor.Configuracoes()));
        if (!faltas.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), faltas);
            Resultado.falhou = true;
            Resultado.mensagem = faltas;
            return;
        }
    }
    if (!nfce) m_servicos.ConfigurarCFe();
    // Set again for each sale: the builder outlives the issue, and a contingency leaves it at
    // "OFF".
    m_montar->TipoEmissao = QStringLiteral("ON");
    // The later steps work on notas[0]. A note left from the previous sale would take that place
    // and be signed and sent for this one.
    m_motor.NotasFiscais().Clear();

    // Fiscal stock. Items the operator changed in the dialog make a sale to read again.
    if (e.estoqueFiscal) {
        // With a shortage the operator gets the stock dialog. If items were changed the sale is
        // read again and goes on; if not, the balances are queried a second time, so stock put
        // right in the meantime lets the issue continue.
        if (TemItemSemEstoqueFiscal(e.valor)) {
            d.vMudouEstoque = m_servicos.EstoqueFiscal(e.venda);
            if (d.vMudouEstoque) {
                e.valor = m_repositorio.Ler(d, e.venda);
            } else if (TemItemSemEstoqueFiscal(e.valor)) {
                TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Existem produtos sem estoque fiscal!"));
                Resultado.falhou = true;
                return;
            }
        }
    }

    // From here on the issue has a row, and its code identifies the receipt in the log, the
    // outcome and the print.
    comPrefixo(QStringLiteral("[Importar Pedido] "), [&] { e.cupom = m_servicos.CriarNFCeMaster(e.valor); });
    // FKVENDA is compared with the receipt's code here, not with the sale's, in spite of its name.
    // Zero detail rows means there is nothing to put on the receipt.
    if (d.Valor(QStringLiteral("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = ?"), {e.cupom}).toInt() == 0) {
        TDialogo::Avisar(
            QStringLiteral("Atenção"),
            QStringLiteral(
                "Não Existe Produto Cadastrado Para Venda!\rV? na tela cadastro de produtos\r e marque a opção Permitir Venda"));
        Resultado.falhou = true;
        return;
    }
    if (!nfce) {
        m_servicos.EmitirCFe(TPedidoCFe{e.valor, e.cupom, m_servicos.Aguardar});
        // The CF-e's own route finishes the sale, or not.
        e.finalizada = m_repositorio.Ler(d, e.venda).Cabecalho.Finalizada();
        return;
    }
    comPrefixo(QStringLiteral("[Gerar NFCe] "), [&] {
        m_servicos.VincularPagamentosCartao(e.venda);
        // The binding writes the card lines it binds (only where it is required): those are read again.
        if (d.VinculacaoPagObrigatoriaCE()) e.valor.Pagamentos = m_repositorio.LerPagamentos(d, e.venda);
        const QString numero =
            d.Valor(QStringLiteral("SELECT NUMERO FROM NFCE_MASTER WHERE CODIGO = ?"), {e.cupom}).toString();
        // Both switches are set for each sale because the contingency path leaves them reversed in
        // this same builder, and the next receipt would otherwise be built offline.
        m_montar->ConsultarEmissao = true;
        m_montar->voffline = false;
        m_montar->MontarNFCe(e.valor, numero);
    });
    comPrefixo(QStringLiteral("[Enviar/Gravar NFCe] "), [&] { EnviarNFCe(); });
}

// `gravarDesfecho` runs inside this transaction, so it has to write on the same connection and
// leave the commit to Confirma. `autorizada` adds the fiscal stock movement; the callers pass true
// for a proven authorisation and false for rejected, cancelled, contingency and deferred receipts.
void TEmissaoNFCe::Finalizar(const std::function<void()>& gravarDesfecho, bool autorizada)
{
    // The outcome and the finish of the sale are one unit: neither is kept without the other.
    TransacaoDados t(m_dados.Conexao());
    gravarDesfecho();
    GravarFechamentoVendaCheckout(m_dados, m_estado->valor, QStringLiteral("S"));
    if (autorizada) {
        const QString fiscal = m_estado->estoqueFiscal ? QStringLiteral("S") : QStringLiteral("N");
        TDMEstoque estoque(&m_dados);
        estoque.AtualizaEstoqueFiscal(QStringLiteral("NFCE"), m_estado->cupom, QStringLiteral("S"), fiscal);
    }
    t.Confirma();
    // Set after the commit: if a write above throws, the flag stays false and the checkout does
    // not close on a sale that was not stored as finished.
    m_estado->finalizada = true;
}

// Chooses between asking and sending. Without a stored key the document is checked, claimed and
// sent; with one the authority is asked first, and a send follows only when the answer leads to
// Reenviar. A failed check, a row held elsewhere and an earlier number still pending are settled
// here and return; the other paths end in one call of AplicarDesfecho.
void TEmissaoNFCe::EnviarNFCe()
{
    TDados& d = m_dados;
    TNotasFiscais& notas = m_motor.NotasFiscais();
    if (notas.Count() == 0) throw EPassoEmissao("NFCe nao foi gerada (nenhuma nota na colecao).");
    Estado& e = *m_estado;
    {
        // Read before the claim below, which stores this document's key and XML. Read afterwards,
        // the row would show the new key as if an earlier attempt had left it.
        QSqlQuery q = d.Executa(
            QStringLiteral(
                "SELECT CODIGO, CHAVE, NUMERO, SERIE, COALESCE(TENTATIVAS_TRANSMISSAO, 0), XML FROM NFCE_MASTER "
                "WHERE CODIGO = ?"),
            {e.cupom});
        if (!q.next()) throw EPassoEmissao("Cupom não encontrado.");
        e.chaveGravada = q.value(1).toString().trimmed();
        e.numero = q.value(2).toInt();
        e.serie = q.value(3).toString().trimmed();
        e.tentativas = q.value(4).toInt();
        e.xmlGravado = q.value(5).toString();
    }
    e.respostaProva.clear();
    e.protocoloProva.clear();
    e.documentoProva.clear();
    e.chaveAusente = false;
    NotaFiscal& nota = notas[0];
    // Signed before the key and XML are taken: `xml` is what the claim stores, and its digest is
    // what a protocol is later compared with.
    nota.Assinar();
    const QString chave = nota.NumID();
    const QString xml = nota.XMLAssinado();
    // Decides what a failure means: an online document gets a new number, while one built offline
    // keeps its own.
    const bool offline = nota.NFe().Ide.tpEmis == TFiscTipoEmissao::teOffLine;
    // Keeps `resposta` as the proof when it proves the authorisation of the signed `documento`.
    auto provar = [&](const QString& resposta, const QString& documento) {
        // The protocol is looked up by both key and digest of the document, so sharing a key is
        // not enough. The three proof fields are written together and stay untouched when there is
        // no proof.
        const uProvaAutorizacaoNFCe::TRespostaLida lida = uProvaAutorizacaoNFCe::LerResposta(resposta);
        const uProvaAutorizacaoNFCe::TProtocoloLido* p =
            uProvaAutorizacaoNFCe::ProtocoloComprovado(lida, uProvaAutorizacaoNFCe::ChaveDoDocumento(documento),
                                                       uProvaAutorizacaoNFCe::DigestDoDocumento(documento));
        if (!p) return false;
        e.respostaProva = resposta;
        e.protocoloProva = p->Protocolo;
        e.documentoProva = documento;
        return true;
    };
    // The document stored with the row's key (the one that went out under it), else this one.
    auto documentoGravado = [&] {
        // The stored XML serves only if it carries the stored key. The test for an empty key
        // matters because two missing keys would compare as equal and an empty document would be
        // chosen.
        return uProvaAutorizacaoNFCe::ChaveDoDocumento(e.xmlGravado) == e.chaveGravada && !e.chaveGravada.isEmpty()
                   ? e.xmlGravado
                   : xml;
    };

    // Zero or less counts as no limit. Such a value, or one above TempoLimiteMs, is replaced by
    // it; a shorter time-out is kept.
    const int limite = m_motor.Configuracoes().WebServices().TimeOut();
    if (limite <= 0 || limite > TempoLimiteMs) m_motor.Configuracoes().WebServices().SetTimeOut(TempoLimiteMs);

    // `documento`: the signed document whose key is consulted (the held note's when `chaveConsulta`
    // is empty).
    auto consultar = [&](const QString& chaveConsulta, const QString& documento) {
        // Gathers a consultation into one value. A failure of the call is not thrown on: it
        // becomes `Respondeu` false, unless the message proves usable after all.
        TRetornoConsultaNFCe c;
        try {
            m_servicos.Aguardar(QStringLiteral("Consultando NFC-e na SEFAZ..."),
                                [&] { m_motor.Consultar(chaveConsulta); });
            c.Respondeu = true;
        } catch (const std::exception&) {
            // The engine may throw after it has read an answer, so a code other than 0 still
            // counts as one until the message itself is examined.
            c.Respondeu = m_motor.WebServices().Consulta().cStat() != 0;
        }
        const QString resposta = m_motor.WebServices().Consulta().RetWS();
        // Only a message of the authority is an answer: anything else leaves the key unknown.
        if (!uProvaAutorizacaoNFCe::LerResposta(resposta).DaAutoridade) c.Respondeu = false;
        // Copied even when `Respondeu` is false, so a code found here means something only
        // together with that flag.
        c.cStat = m_motor.WebServices().Consulta().cStat();
        c.xMotivo = m_motor.WebServices().Consulta().XMotivo();
        c.Protocolo = m_motor.WebServices().Consulta().Protocolo();
        // The order of the test keeps provar away from an unusable message, so such a message
        // cannot replace the proof fields.
        c.Comprovada = c.Respondeu && provar(resposta, documento);
        // Takes the protocol from the proof, so the number handed on belongs to the message kept
        // as evidence.
        if (c.Comprovada) c.Protocolo = e.protocoloProva;
        return c;
    };

    TRetornoEnvioNFCe envio;
    TDesfechoNFCe desfecho;
    if (!e.chaveGravada.isEmpty()) {
        // An earlier attempt stored a key: the authority is asked about it before anything else.
        const bool mesma = e.chaveGravada == chave;
        // An empty key asks about the note the engine holds. When the rebuilt document has a
        // different key, the stored key is asked about, together with the document that went out
        // under it.
        const TRetornoConsultaNFCe c = consultar(mesma ? QString() : e.chaveGravada, documentoGravado());
        desfecho = DespacharChaveGravada(c, mesma);
        e.chaveAusente = ChaveAusente(c);
        e.chaveDaConsulta = !mesma;
        if (!mesma && m_motor.NotasFiscais().Count() == 0) {
            // Consulting another key emptied the engine: build this receipt again for the outcome.
            m_montar->ConsultarEmissao = false;
            // Built with the same number. It must also be signed again, since AplicarDesfecho
            // reads the key and the signed XML from notas[0].
            m_montar->MontarNFCe(e.valor, QString::number(e.numero));
            m_motor.NotasFiscais().Assinar();
        }
    }
    if (e.chaveGravada.isEmpty() || desfecho.Acao == TAcaoNFCe::Reenviar) {
        // The local check comes before anything goes out: a document the authority would refuse
        // by its own rules is never sent, and the sale stays open for the fault to be put right.
        if (!ValidarAntesDeEnviar()) {
            Log(QStringLiteral("ALERTA"), 0, QString(),
                (QStringLiteral("Validacao local recusou a NFC-e; nao enviada pelo TARNELO. ") + e.errosValidacao)
                    .left(4000),
                QStringLiteral("ON"), chave);
            // The check precedes the claim, so this attempt has written neither key nor XML to the
            // row, and the next one is not sent to consult a document that never went out.
            Resultado.falhou = true;
            Resultado.mensagem = QStringLiteral("Erros encontrados\n") + e.errosValidacao.trimmed();
            return;
        }
        // The claim stores key and XML before anything is transmitted. If the program stops during
        // the send, the next attempt finds the key and consults it instead of issuing a second
        // receipt.
        if (!m_servicos.Reivindicar(e.cupom, chave, xml)) {
            // Another program holds the row within its minute: it sends it; the sale is finished.
            Log(QStringLiteral("ALERTA"), 0, QString(),
                QStringLiteral("Cupom em processamento por outra instancia; nao enviado pelo TARNELO"),
                QStringLiteral("ON"), chave);
            // The outcome is left empty on purpose: the row belongs to the station that holds it,
            // and only the finish of the sale is written here.
            Finalizar([] {}, false);
            Mensagem(QStringLiteral("NFC-e"), {QStringLiteral("NFC-e em processamento por outra estação."),
                                               QStringLiteral("Acompanhe na aba \"Contingência\" do Zorovezida.")});
            return;
        }
        if (d.Valor(QStringLiteral(
                        "SELECT COUNT(*) FROM NFCE_NUMERO_ABANDONADO WHERE FK_NFCE_MASTER = ? AND SITUACAO = 'P'"),
                    {e.cupom})
                .toInt() > 0) {
            // An earlier number of this receipt may be authorised: the queue consults its key before
            // this document (stored by the claim) is sent. The sale is finished.
            Log(QStringLiteral("ALERTA"), 0, QString(),
                QStringLiteral(
                    "Chave anterior do cupom aguardando consulta; documento guardado para a fila, nao enviado pelo TARNELO"),
                QStringLiteral("ON"), chave);
            Finalizar([] {}, false);
            Mensagem(QStringLiteral("NFC-e"),
                     {QStringLiteral("NFC-e aguardando a consulta da chave anterior na SEFAZ."),
                      QStringLiteral("Acompanhe na aba \"Contingência\" do Zorovezida.")});
            return;
        }
        {
            try {
                bool ok = false;
                // `ok` is captured by reference, so Aguardar has to return after the work has
                // ended and let its exception through to the handler below.
                m_servicos.Aguardar(QStringLiteral("Transmitindo NFC-e..."),
                                    [&] { ok = m_motor.Enviar(QStringLiteral("1"), false, true); });
                envio.Sucesso = ok;
            } catch (const std::exception& x) {
                envio.Excecao = true;
                envio.TextoErro = textoDe(x);
                // The exception brings only a text; the transport and HTTP codes are picked out of
                // it because DespacharEnvio receives them as separate fields.
                envio.CodigoTransporte = CodigoTransporteNoTexto(envio.TextoErro);
                envio.CodigoHttp = CodigoHttpNoTexto(envio.TextoErro);
            }
            // Read whether or not the send threw, as the services may hold an answer obtained
            // before the failure.
            envio.cStatEnvio = m_motor.WebServices().Enviar().cStat();
            envio.xMotivoEnvio = m_motor.WebServices().Enviar().xMotivo();
            envio.cStatRetorno = m_motor.WebServices().Retorno().cStat();
            envio.xMotivoRetorno = m_motor.WebServices().Retorno().xMotivo();
            // An answer that came and is not the authority's readable message proves nothing.
            auto ilegivel = [](const TDFeWebService& ws) {
                // An empty reply is no answer and so is not called unreadable. RetornoWS shows
                // whether something came; RetWS is what gets interpreted.
                return !ws.RetornoWS().trimmed().isEmpty() &&
                       !uProvaAutorizacaoNFCe::LerResposta(ws.RetWS()).DaAutoridade;
            };
            envio.RespostaIlegivel =
                ilegivel(m_motor.WebServices().Enviar()) || ilegivel(m_motor.WebServices().Retorno());
            // Either reply may carry the protocol. The first proof ends the test, so the second
            // reply cannot overwrite the fields it filled.
            envio.Comprovada = provar(m_motor.WebServices().Enviar().RetWS(), xml) ||
                               provar(m_motor.WebServices().Retorno().RetWS(), xml);
            desfecho = DespacharEnvio(envio);
            // Here the answer to the send does not settle the document's state. Its own key is
            // consulted, and the two answers together replace the outcome.
            if (desfecho.Acao == TAcaoNFCe::Consultar)
                desfecho = DespacharConsultaDuplicidade(envio, consultar(QString(), xml));
            // An offline document is left out because it keeps its number: no replacement is
            // built, so its key need not be settled first.
            if (desfecho.Acao == TAcaoNFCe::FalhaComunicacao && !offline) {
                // No usable answer: the document may be authorised. The authority is asked about its
                // key before any replacement is built; found authorised (proven), cancelled or denied,
                // that is the receipt's outcome.
                // Within the claim's minute: the send took up to its time-out, the consultation gets at
                // most 10 s more (without an answer the queue consults the key later).
                TWebServicesConf& ws = m_motor.Configuracoes().WebServices();
                // With 30000 ms configured the consultation gets 10000; with 5000 it keeps 5000.
                const int limiteEnvio = ws.TimeOut();
                ws.SetTimeOut(std::min(limiteEnvio > 0 ? limiteEnvio : TempoLimiteMs, 10000));
                const TRetornoConsultaNFCe c = consultar(QString(), xml);
                // The engine outlives this issue, so the shortened limit must not stay in it.
                // `consultar` absorbs a failed query, which lets the code get here.
                ws.SetTimeOut(limiteEnvio);
                e.chaveAusente = ChaveAusente(c);
                const TDesfechoNFCe consultado = DespacharChaveGravada(c, false);
                // A consultation without a result leaves the outcome of the send in place, and
                // with it the reason that goes to the log and the renumbering.
                if (consultado.Acao != TAcaoNFCe::FalhaComunicacao) desfecho = consultado;
            }
        }
    }
    // `envio` keeps its initial values when the consultation alone decided and nothing was sent.
    AplicarDesfecho(desfecho, envio, offline);
}

// Applies the local rules to the notes the engine holds, shows the faults and keeps them in Estado
// for the caller's log and result. It runs before a send and again in AplicarDesfecho, where the
// answer decides whether the sale is closed.
bool TEmissaoNFCe::ValidarAntesDeEnviar()
{
    QElapsedTimer relogio;
    relogio.start();
    QString erros;
    const bool ok = uRegrasCFOPNFCe::ValidarAntesDeEnviar(&m_motor.NotasFiscais(), erros);
    // Emptied on success, so the faults of an earlier check do not linger after the document has
    // been accepted.
    m_estado->errosValidacao = ok ? QString() : erros;
    if (ok) return true;
    // Turns the elapsed time into a clock reading: 1250 ms is shown as "00:00:01:250".
    const QTime t = QTime(0, 0).addMSecs(int(relogio.elapsed()));
    TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Erros encontrados\r") + erros +
                                                    QStringLiteral("\r\n\rTempo: ") +
                                                    t.toString(QStringLiteral("hh:mm:ss:zzz")));
    return false;
}

// Adds the authority's codes under the text. Code 0 means none and is left out, and a processing
// code equal to the send's is not repeated: 104 and 302 give two lines, 302 and 302 give one.
QString TEmissaoNFCe::MontarMensagemRetorno(const QString& texto, const TRetornoEnvioNFCe& envio)
{
    QString r = texto.trimmed();
    if (envio.cStatEnvio != 0)
        r += QStringLiteral("\n\nRetorno SEFAZ: %1 - %2").arg(envio.cStatEnvio).arg(envio.xMotivoEnvio.trimmed());
    if (envio.cStatRetorno != 0 && envio.cStatRetorno != envio.cStatEnvio)
        r += QStringLiteral("\nRetorno Processamento: %1 - %2")
                 .arg(envio.cStatRetorno)
                 .arg(envio.xMotivoRetorno.trimmed());
    return r;
}

// Turns the outcome into the row's contents, the finish of the sale, log lines, a dialog and
// perhaps a print. Outcomes with an answer are completed inside the switch and return; those
// without one break out of it into the contingency path below. A signed note must be at notas[0],
// and `construidaOffline` describes it as it was before any renumbering.
void TEmissaoNFCe::AplicarDesfecho(const TDesfechoNFCe& desfecho, const TRetornoEnvioNFCe& envio,
                                   bool construidaOffline)
{
    TDados& d = m_dados;
    Estado& e = *m_estado;
    TNotasFiscais& notas = m_motor.NotasFiscais();
    const QString tipoEmis = construidaOffline ? QStringLiteral("OF") : QStringLiteral("ON");
    const QDateTime agora = TAmbiente::Atual().Agora();

    TGravacaoDesfechoNFCe g;
    g.Codigo = e.cupom;
    g.Venda = e.venda;
    g.Desfecho = desfecho;
    // Captures `g` by reference, so what each case assigns before the call is what gets written.
    // It opens no transaction of its own: run it through Finalizar or between a TransacaoDados and
    // its Confirma.
    auto gravar = [&] { TRegistroNFCe::GravarDesfecho(d.Conexao(), g, agora); };

    switch (desfecho.Acao) {
    case TAcaoNFCe::Autorizada: {
        NotaFiscal& nota = notas[0];
        // Stored only with its proof: the document as signed and the authority's protocol.
        g.Xml = uProvaAutorizacaoNFCe::MontarNfeProc(e.documentoProva, e.respostaProva);
        // When a stored key was consulted, the engine's note is another document. The stored key
        // is kept and that note is not saved as a file.
        if (e.chaveDaConsulta) {
            g.Chave = e.chaveGravada;
        } else {
            g.Chave = nota.NumID();
            // A file that cannot be written must not stop an authorised receipt; the document goes
            // into the row just below.
            try {
                nota.GravarXML();
            } catch (const std::exception&) {}
        }
        g.Protocolo = e.protocoloProva;
        // Committed before logging, reporting and printing, so that a problem in those steps
        // cannot take the authorisation back.
        Finalizar(gravar, true);
        Log(QStringLiteral("ENVIO"), 0, QString(), QStringLiteral("Envio sincrono direto pelo TARNELO (sucesso)"),
            QStringLiteral("ON"), g.Chave);
        Log(QStringLiteral("RETORNO"), 100, QStringLiteral("Autorizado o uso da NF-e"), QString(), QStringLiteral("ON"),
            g.Chave);
        // Sent after the commit, and its failure is swallowed: the receipt is already authorised
        // and the sale closed, whatever becomes of the payment event.
        try {
            if (d.VinculacaoPagObrigatoriaCE()) m_servicos.EnviarECONF(e.venda);
        } catch (const std::exception&) {}
        Imprimir(TImpressaoNFCe::Autorizada);
        return;
    }
    case TAcaoNFCe::Cancelada:
    case TAcaoNFCe::Denegada:
    case TAcaoNFCe::Duplicidade:
    case TAcaoNFCe::Inutilizada: {
        NotaFiscal& nota = notas[0];
        g.Chave = e.chaveDaConsulta ? e.chaveGravada : nota.NumID();
        // The XML is filled in only when the key is this note's own; under a consulted key it
        // would pair that key with a different document.
        if (!e.chaveDaConsulta) g.Xml = desfecho.Acao == TAcaoNFCe::Cancelada ? nota.XMLOriginal() : nota.XMLAssinado();
        // The sale is closed, but with false no fiscal stock movement is made for a receipt that
        // has no valid authorisation.
        Finalizar(gravar, false);
        Log(QStringLiteral("ENVIO"), 0, QString(), QStringLiteral("Tentativa de envio pelo TARNELO"), tipoEmis,
            g.Chave);
        Log(QStringLiteral("RETORNO"), desfecho.cStat, desfecho.xMotivo, TRegistroNFCe::MotivoPadrao(desfecho),
            tipoEmis, g.Chave);
        QStringList linhas;
        switch (desfecho.Acao) {
        case TAcaoNFCe::Cancelada:
            linhas = {QStringLiteral("NFC-e CANCELADA pelo SEFAZ."),
                      QStringLiteral("A nota foi registrada como cancelada e não gerará efeitos fiscais.")};
            break;
        case TAcaoNFCe::Denegada:
            linhas = {QStringLiteral("Uso DENEGADO pelo SEFAZ."),
                      QStringLiteral("O CNPJ/CPF do emitente ou destinatário pode estar com pendências fiscais."),
                      QStringLiteral("Verifique a situação cadastral antes de tentar nova emissão.")};
            break;
        case TAcaoNFCe::Duplicidade:
            linhas = {QStringLiteral("NFC-e em DUPLICIDADE no SEFAZ."),
                      QStringLiteral("A numeração já foi utilizada e autorizada em outra emissão."),
                      QStringLiteral("Consulte a chave da nota no portal da SEFAZ antes de reemitir.")};
            break;
        // Stands for Inutilizada, the one case of the outer group not named above.
        default:
            linhas = {QStringLiteral("Numeração da NFC-e INUTILIZADA pelo SEFAZ."),
                      QStringLiteral("A venda foi fechada e a numeração não poderá mais ser reaproveitada.")};
            break;
        }
        TDialogo::Avisar(QStringLiteral("NFC-e"), MontarMensagemRetorno(linhas.join(QLatin1Char('\n')), envio));
        return;
    }
    case TAcaoNFCe::Rejeitada:
    case TAcaoNFCe::RejeitadaLocal: {
        NotaFiscal& nota = notas[0];
        g.Chave = nota.NumID();
        g.Xml = nota.XMLAssinado();
        TMensagemSEFAZ m;
        QStringList linhas;
        if (desfecho.Acao == TAcaoNFCe::Rejeitada) {
            m = uTradutorRetornoSEFAZ::TraduzirCStat(desfecho.cStat, desfecho.xMotivo);
            linhas = {QStringLiteral("NFC-e REJEITADA pela SEFAZ"),
                      QString(),
                      m.Titulo,
                      m.Descricao,
                      m.AcaoSugerida,
                      QString(),
                      QStringLiteral("cStat %1").arg(m.cStat),
                      QString(),
                      QStringLiteral("Acompanhe e corrija na aba \"Rejeitadas\" do Zorovezida.")};
        } else {
            // The exception's text is preferred because it holds the detail of a local failure;
            // the outcome's reason serves when nothing was thrown.
            const QString texto = envio.TextoErro.isEmpty() ? desfecho.xMotivo : envio.TextoErro;
            // A TLS failure says nothing about the document, so it goes to the general translator
            // and not to the one for schema errors.
            m = desfecho.TLS ? uTradutorRetornoSEFAZ::TraduzirMensagem(texto)
                             : uTradutorRetornoSEFAZ::TraduzirErroSchema(texto);
            linhas = {QStringLiteral("NFC-e REJEITADA na validação local"),
                      QString(),
                      m.Titulo,
                      m.Descricao,
                      m.AcaoSugerida,
                      QString(),
                      QStringLiteral("Acompanhe e corrija na aba \"Rejeitadas\" do Zorovezida.")};
        }
        TDialogo::Avisar(QStringLiteral("NFC-e"), linhas.join(QLatin1Char('\n')));
        // A rejected receipt waits for correction and is never printed as a DANFCe; the sale is
        // finished when the local checks pass.
        if (ValidarAntesDeEnviar()) {
            Finalizar(gravar, false);
        } else {
            // The rejection is stored even though the sale stays open. `finalizada` remains false,
            // so the checkout does not close.
            TransacaoDados t(d.Conexao());
            gravar();
            t.Confirma();
        }
        Log(QStringLiteral("ENVIO"), 0, QString(), QStringLiteral("Tentativa de envio pelo TARNELO"),
            QStringLiteral("ON"), g.Chave);
        // The outcome's reason comes first here, the reverse of the dialog, and the exception's
        // text fills in when it is empty.
        Log(QStringLiteral("RETORNO"), desfecho.cStat,
            (desfecho.xMotivo.isEmpty() ? envio.TextoErro : desfecho.xMotivo).left(1024),
            TRegistroNFCe::MotivoPadrao(desfecho), QStringLiteral("ON"), g.Chave);
        return;
    }
    // An outcome that still asks for a consultation or a new send at this point is handled like a
    // missing answer.
    case TAcaoNFCe::FalhaComunicacao:
    case TAcaoNFCe::Consultar:
    case TAcaoNFCe::Reenviar:
        break;
    }

    // No answer. A document built online may have reached the authority: its number is abandoned
    // (the record names it in an alert) and the receipt is issued offline under a new number. A
    // document built offline keeps its number.
    const QString enviada = notas[0].NumID();
    // Written under the key that went out, taken before the rebuild below puts another document at
    // notas[0].
    Log(QStringLiteral("ENVIO"), 0, QString(), QStringLiteral("Tentativa de envio pelo TARNELO"), tipoEmis, enviada);
    Log(QStringLiteral("EXCECAO"), 0, QStringLiteral("Sem conexao com SEFAZ - emissao em contingencia"),
        envio.TextoErro.left(4000), tipoEmis, enviada);
    if (!construidaOffline) {
        // The reason goes with the abandoned number. `chaveAusente` tells the registry that the
        // authority does not know the old key, so the number can be voided without another
        // consultation.
        const TReciboNFCe r = m_registro->RenumerarAposFalha(
            e.cupom, envio.TextoErro.isEmpty() ? desfecho.xMotivo : envio.TextoErro, e.chaveAusente);
        e.numero = r.Numero;
        // The emission is not evaluated again: a service that came back in the meantime would turn
        // the replacement into an online document, which this path does not send.
        m_montar->ConsultarEmissao = false;
        m_montar->TipoEmissao = QStringLiteral("OFF");
        m_montar->voffline = true;
        m_montar->MontarNFCe(e.valor, QString::number(r.Numero));
        notas.Assinar();
    }
    TDialogo::Avisar(
        QStringLiteral("NFC-e"),
        QStringLiteral("Falha na comunicação com o servidor SEFAZ.\n\nA NFC-e foi emitida em CONTINGÊNCIA e será "
                       "retransmitida automaticamente quando a conexão voltar.\n\nAcompanhe na aba "
                       "\"Contingência\" do Zorovezida."));
    // Fetched after the rebuild, because a note obtained earlier would not be the document now
    // being stored and printed.
    NotaFiscal& off = notas[0];
    const QString chave = off.NumID();
    const QString xml = off.XMLAssinado();
    // Looks for the opening of the signature element. The result chooses the text of the log line
    // and does not stop the storing.
    const bool assinado = xml.contains(QStringLiteral("<Signature"));
    g.Chave = chave;
    g.Xml = xml;
    // Made uniform because the switch also lets Consultar and Reenviar through; the row records
    // each of them as the same contingency, with no code of the authority.
    g.Desfecho.Acao = TAcaoNFCe::FalhaComunicacao;
    g.Desfecho.Situacao = QStringLiteral("O");
    g.Desfecho.Fecha = false;
    g.Desfecho.cStat = 0;
    // The outcome and the contingency record are written in one transaction with the same key and
    // XML, so neither exists without the other.
    auto gravarO = [&] {
        gravar();
        TRegistroNFCe::GravarContingencia(d.Conexao(), e.cupom, chave, xml, QStringLiteral("Sem conexao com SEFAZ"),
                                          off.NFe().Ide.xJust);
    };
    // Kept in a variable because a failed check shows a dialog each time it runs, and the answer
    // is needed twice: for closing the sale and for printing.
    const bool valido = ValidarAntesDeEnviar();
    if (valido) {
        Finalizar(gravarO, false);
    } else {
        // An invalid document is stored all the same, since its number is already in use; the sale
        // stays open and nothing is printed.
        TransacaoDados t(d.Conexao());
        gravarO();
        t.Confirma();
    }
    Log(QStringLiteral("CONTINGENCIA"), 0, QString(),
        assinado ? QStringLiteral(
                       "NFCe emitida em contingencia (tpEmis=9). XML assinado localmente, aguardando retransmissao.")
                 : QStringLiteral("NFCe entrou em contingencia mas XML nao foi assinado. Use F5 manual no Zorovezida."),
        QStringLiteral("CT"), chave);
    if (valido) Imprimir(TImpressaoNFCe::Contingencia);
}

// Called after the outcome has been committed. Failures of the drawer, the printer and the message
// service are held here: let out, they would reach Falhar and report a stored sale as not
// transmitted.
void TEmissaoNFCe::Imprimir(TImpressaoNFCe tipo)
{
    TDados& d = m_dados;
    d.AbreTerminalRow();
    const bool gaveta = d.Terminal(QStringLiteral("USAGAVETA")).toString().trimmed().toUpper() == QLatin1String("S");
    const bool pergunta = d.Terminal(QStringLiteral("IMPRIME")).toString().trimmed().toUpper() == QLatin1String("S");
    // The DAV accompanies the receipt only when fiscal stock is in use and the operator changed
    // items in its dialog.
    const bool dav = m_estado->estoqueFiscal && d.vMudouEstoque;
    try {
        // Opened before the destination is asked, so cancelling the print does not keep the drawer
        // shut.
        if (gaveta) m_servicos.AbrirGaveta();
    } catch (const std::exception&) {}
    // A printing fault is shown to the operator and ends here. If the receipt fails, the DAV after
    // it is not attempted.
    auto imprimir = [&] {
        try {
            m_servicos.ImprimirDANFCe(m_estado->cupom, tipo);
            if (dav) m_servicos.ImprimirDAV(m_estado->venda);
        } catch (const std::exception& x) {
            TDialogo::Avisar(QStringLiteral("Impressão"), textoDe(x));
        }
    };
    // A contingency receipt is printed without a question when vImprime is false, and after a
    // confirmation when it is true. The choice of destination below does not apply to it.
    if (tipo == TImpressaoNFCe::Contingencia) {
        if (!vImprime ||
            TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Imprimir Contingência?")))
            imprimir();
        return;
    }
    // IMPRIME equal to "S" means that the operator is asked; any other value prints straight away.
    if (!pergunta) {
        imprimir();
        return;
    }
    switch (m_servicos.PerguntarDestino()) {
    case TDestinoCupom::Imprimir:
        imprimir();
        break;
    case TDestinoCupom::WhatsApp:
        try {
            m_servicos.EnviarWhatsApp(m_estado->cupom);
        } catch (const std::exception&) {}
        break;
    // Gives up the paper only: the receipt stays issued and the sale closed.
    case TDestinoCupom::Cancelar:
        break;
    }
}
