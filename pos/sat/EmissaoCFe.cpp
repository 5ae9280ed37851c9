/*
 * Issues a sale as a CF-e through the SAT device and closes the sale in the database. Emitir
 * checks the device, tries to recover an earlier send by its stored session, and otherwise has
 * MontarCFe fill the engine's CF-e object, stores a new session number and sends. Both the
 * recovered and the new CF-e end in gravarAceito, which stores the document with the sale's
 * closing and only then prints. The steps share the engine's CFe and Resposta objects plus m_venda
 * and m_cupom, so their order matters. The functions at the end plug this flow, and a device test,
 * into the NFC-e emission services.
 */
#include "pos/sat/EmissaoCFe.h"

#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/Validadores.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/integracao/TesteSat.h"
#include "fiscal/nfe/rules/FormaPagamentoNFCe.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/nfce/emissao/PassosCheckout.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/sale/Venda.h"
#include "pos/sat/DmSat.h"

#include <QCoreApplication>
#include <QSqlQuery>

using namespace FiscDFe::Conversao;

namespace {


// The member of an enumeration whose code is `texto` (codes from the enumeration's own writer).
template <class E, class F>
bool porCodigo(const QString& texto, E ultimo, F paraTexto, E& saida)
{
    // Walks the enumeration by number from 0, so it needs values without gaps up to `ultimo`. The
    // first match wins, and `saida` is left untouched when none matches.
    for (int i = 0; i <= int(ultimo); ++i)
        if (paraTexto(E(i)) == texto) {
            saida = E(i);
            return true;
        }
    return false;
}

// The CF-e code of a payment code of the receipt (the CF-e has no 20, the static PIX: 17).
TCodigoMP codigoMP(const QString& tPag)
{
    static const std::pair<const char*, TCodigoMP> t[] = {
        {"01", TCodigoMP::mpDinheiro},          {"02", TCodigoMP::mpCheque},
        {"03", TCodigoMP::mpCartaodeCredito},   {"04", TCodigoMP::mpCartaodeDebito},
        {"05", TCodigoMP::mpCreditoLoja},       {"10", TCodigoMP::mpValeAlimentacao},
        {"11", TCodigoMP::mpValeRefeicao},      {"12", TCodigoMP::mpValePresente},
        {"13", TCodigoMP::mpValeCombustivel},   {"15", TCodigoMP::mpBoletoBancario},
        {"16", TCodigoMP::mpDepositoBancario},  {"17", TCodigoMP::mpPagamentoInstantaneo},
        {"20", TCodigoMP::mpPagamentoInstantaneo},
        {"18", TCodigoMP::mpTransfBancario},    {"19", TCodigoMP::mpProgramaFidelidade},
        {"90", TCodigoMP::mpSemPagamento}};
    // A code missing from the table becomes mpOutros instead of an error, so an unknown payment
    // method doesn't stop the sale.
    for (const auto& [codigo, mp] : t)
        if (tPag == QLatin1String(codigo)) return mp;
    return TCodigoMP::mpOutros;
}

// Raised when a step refuses to go on; its text is written to be shown to the operator, so it
// carries the item or the device's answer where there is one.
class EPassoCFe : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// Takes the message in its native QString form when the exception is an EFiscException; other
// exceptions only offer bytes from what(), read here as UTF-8.
QString textoDe(const std::exception& e)
{
    if (auto f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

TEmissaoCFe::TEmissaoCFe(TDados& dados, TDMSat& sat, TLogNFCe* log) : m_dados(dados), m_sat(sat), m_log(log) {}

// Writes a warning to the log without interrupting the emission. It does nothing without a log,
// and stores sale 0 when no sale has been set yet.
void TEmissaoCFe::alerta(const QString& texto)
{
    if (!m_log) return;
    TLinhaLogNFCe l;
    l.FkNfceMaster = m_cupom;
    l.FkVenda = m_venda ? m_venda->Codigo() : 0;
    l.Evento = QStringLiteral("ALERTA");
    l.Mensagem = texto;
    m_log->Gravar(l);
}

// Returns normally when the CF-e is accepted or recovered, and also when MontarCFe finds no items;
// refusals raise. A failed print is no refusal: it is left in ErroImpressao.
void TEmissaoCFe::Emitir(const TPedidoCFe& pedido)
{
    TDados& d = m_dados;
    TFiscSAT& sat = m_sat.FiscSAT1;
    m_venda = &pedido.venda;
    m_cupom = pedido.cupom;
    ErroImpressao.clear();
    Recuperado = false;
    // The work passed in captures Emitir's locals by reference and the code after each call reads
    // their results. So pedido.aguardar must not return before the work has ended. Without a
    // waiter the work runs directly here.
    auto aguardar = [&pedido](const QString& texto, const std::function<void()>& trabalho) {
        if (pedido.aguardar)
            pedido.aguardar(texto, trabalho);
        else
            trabalho();
    };

    // Stays 0 when there is nothing to recover, which skips the session query further down.
    int sessaoAnterior = 0;
    {
        QSqlQuery q = d.Executa(QStringLiteral("SELECT SITUACAO, SAT_SESSAO FROM NFCE_MASTER WHERE CODIGO = ?"),
                                {m_cupom});
        if (!q.next()) throw EPassoCFe(QStringLiteral("Cupom não encontrado."));
        // 'T' is the state GravarCFe writes on acceptance. A session number on a receipt in
        // another state means an earlier attempt reached the point of sending but was not recorded
        // as accepted.
        if (q.value(0).toString().trimmed() != QLatin1String("T")) sessaoAnterior = q.value(1).toInt();
    }

    // The device answers (a second status query is the text of the refusal).
    QString foraDeOperacao;
    // The refusal is carried out of the work in foraDeOperacao and raised afterwards by the
    // caller. An empty text means the device answered with 8000, which is why an empty second
    // answer is replaced by a fixed text.
    aguardar(QStringLiteral("Verificando o SAT..."), [&] {
        sat.DesInicializar();
        sat.Inicializar();
        if (!sat.ConsultarSAT().contains(QLatin1String("8000"))) {
            foraDeOperacao = sat.ConsultarSAT();
            if (foraDeOperacao.isEmpty()) foraDeOperacao = QStringLiteral("SAT não está em operação.");
        }
    });
    if (!foraDeOperacao.isEmpty()) throw EPassoCFe(foraDeOperacao);

    // A send whose answer was lost: the device's record of that session decides.
    if (sessaoAnterior > 0) {
        aguardar(QStringLiteral("Consultando a última venda no SAT..."),
                 [&] { sat.ConsultarNumeroSessao(sessaoAnterior); });
        // Code 6000 means the device did accept the earlier send, so that CF-e is recorded and no
        // second one is issued for the same sale. With another code the flow goes on to a new send
        // under a new session.
        if (sat.Resposta.codigoDeRetorno == 6000) {
            if (m_log)
                m_log->RegistrarConsulta(m_cupom, 6000,
                                         QStringLiteral("CF-e da sessão %1 recuperado do SAT").arg(sessaoAnterior));
            Recuperado = true;
            gravarAceito();
            return;
        }
    }

    // MontarCFe has already told the operator that there are no items. Nothing has been stored or
    // sent yet, so there is nothing to undo.
    if (!MontarCFe(pedido.venda, m_cupom)) return;

    // The session is stored before anything goes to the device.
    const int sessao = m_sat.SortearSessao();
    {
        // Committed on its own, before the send. If the program stops or the answer is lost during
        // the send, the next Emitir finds this number in SAT_SESSAO and asks the device about it.
        // Storing it after the send would leave an accepted CF-e that could not be found again.
        TransacaoDados t(d.Conexao());
        d.Executa(QStringLiteral("UPDATE NFCE_MASTER SET SAT_SESSAO = ? WHERE CODIGO = ?"), {sessao, m_cupom});
        t.Confirma();
    }
    // Hands the engine the same number just stored; a different one in the device would make the
    // recovery query look up the wrong session.
    m_sat.ReservarSessao(sessao);
    if (m_log) m_log->RegistrarEnvio(m_cupom, pedido.venda.Codigo(), QStringLiteral("1"),
                                     QStringLiteral("CF-e enviado ao SAT, sessão %1").arg(sessao));
    try {
        aguardar(QStringLiteral("Enviando CF-e ao SAT..."), [&] { EnviarCFe(); });
    } catch (...) {
        // The reservation is dropped on failure too, so that a later device command can't go out
        // under this sale's session number.
        m_sat.ReservarSessao(0);
        throw;
    }
    m_sat.ReservarSessao(0);
    // The refused session stays in SAT_SESSAO. The next attempt queries it first and, as it does
    // not answer 6000, goes on to a new send.
    if (sat.Resposta.codigoDeRetorno != 6000) {
        const QString texto = QStringLiteral("%1 - %2").arg(sat.Resposta.codigoDeErro).arg(sat.Resposta.mensagemRetorno);
        if (m_log) m_log->RegistrarExcecao(m_cupom, pedido.venda.Codigo(), texto);
        throw EPassoCFe(texto);
    }
    gravarAceito();
}

// Shared end of a new send and of a recovery. It expects sat.CFe and sat.Resposta to hold the
// accepted document, so no other device command may run between the answer and this call.
void TEmissaoCFe::gravarAceito()
{
    TFiscSAT& sat = m_sat.FiscSAT1;
    const TCFe& c = sat.CFe;
    const QString chave = FiscTexto::SomenteDigitos(c.infCFe.ID);
    // The key is taken from the ID with its letters removed and must have 44 digits. Checking
    // before GravarCFe keeps a sale from being closed without a usable key and XML.
    if (chave.size() != 44 || c.XMLOriginal.isEmpty())
        throw EPassoCFe(QStringLiteral("O SAT respondeu 6000 sem um CF-e com chave de acesso válida; nada foi gravado. "
                                       "Consulte o SAT antes de emitir novamente."));
    const QString xml = QString::fromUtf8(c.XMLOriginal);
    GravarCFe(xml, c.ide.Emissao.Valor(), chave, c.ide.nCFe, c.ide.nserieSAT);
    if (m_log)
        m_log->RegistrarRetorno(m_cupom, m_venda->Codigo(), 6000, sat.Resposta.mensagemRetorno, chave, QString());

    // The receipt, once the CF-e and the sale are safe.
    try {
        // The sale is already committed here, so a print error must not escape: the caller would
        // take it for a failed emission. It is logged, shown and kept in ErroImpressao instead.
        sat.ImprimirExtrato();
    } catch (const std::exception& e) {
        ErroImpressao = textoDe(e);
        if (m_log) m_log->RegistrarExcecao(m_cupom, m_venda->Codigo(), QStringLiteral("Extrato: ") + ErroImpressao);
        TDialogo::Avisar(QStringLiteral("Atenção"),
                         QStringLiteral("CF-e emitido e gravado, mas o extrato não foi impresso:\n") + ErroImpressao);
    }
}

// Fills sat.CFe from the receipt's stored rows, with the payments coming from the sale in memory.
// Returns false only when the receipt has no items; invalid data raises. It sets m_venda and
// m_cupom itself, so it doesn't depend on Emitir having run first.
bool TEmissaoCFe::MontarCFe(const TVenda& venda, int cupom)
{
    TDados& d = m_dados;
    TFiscSAT& sat = m_sat.FiscSAT1;
    m_venda = &venda;
    m_cupom = cupom;

    struct Linha
    {
        int produto = 0;
        QString barra, descricao, ncm, cfop, unidade, cst, csosn, cstPis, cstCofins;
        int grade = 0;
        Currency qtd, valor, preco, desconto, outros, aliqIcms, aliqPis, basePis, aliqCofins, baseCofins, trib;
    };
    // The rows are copied out and the query closed before the checks and the further queries made
    // while the items are filled. The COALESCE calls in the SELECT keep one null tax column from
    // turning the whole sum into null.
    std::vector<Linha> linhas;
    {
        QSqlQuery q = d.Executa(
            QStringLiteral(
                "SELECT D.ID_PRODUTO, D.COD_BARRA, P.DESCRICAO, D.FK_GRADE, D.NCM, D.CFOP, D.UNIDADE, D.CST, D.CSOSN, "
                "D.CST_PIS, D.CST_COFINS, D.QTD, D.VALOR_ITEM, D.PRECO, D.VDESCONTO, D.OUTROS, D.ALIQ_ICMS, "
                "D.ALIQ_PIS_ICMS, D.BASE_PIS_ICMS, D.ALIQ_COFINS_ICMS, D.BASE_COFINS_ICMS, "
                "COALESCE(D.TRIB_FED, 0) + COALESCE(D.TRIB_IMP, 0) + COALESCE(D.TRIB_EST, 0) + COALESCE(D.TRIB_MUN, 0) "
                "FROM NFCE_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FKVENDA = ? "
                "ORDER BY D.ITEM, D.CODIGO"),
            {cupom});
        while (q.next()) {
            Linha l;
            l.produto = q.value(0).toInt();
            l.barra = q.value(1).toString();
            l.descricao = q.value(2).toString().trimmed();
            l.grade = q.value(3).toInt();
            l.ncm = q.value(4).toString().trimmed();
            l.cfop = q.value(5).toString().trimmed();
            l.unidade = q.value(6).toString().trimmed();
            l.cst = q.value(7).toString().trimmed();
            l.csosn = q.value(8).toString().trimmed();
            l.cstPis = q.value(9).toString().trimmed();
            l.cstCofins = q.value(10).toString().trimmed();
            l.qtd = Currency::fromVariant(q.value(11));
            l.valor = Currency::fromVariant(q.value(12));
            l.preco = Currency::fromVariant(q.value(13));
            l.desconto = Currency::fromVariant(q.value(14));
            l.outros = Currency::fromVariant(q.value(15));
            l.aliqIcms = Currency::fromVariant(q.value(16));
            l.aliqPis = Currency::fromVariant(q.value(17));
            l.basePis = Currency::fromVariant(q.value(18));
            l.aliqCofins = Currency::fromVariant(q.value(19));
            l.baseCofins = Currency::fromVariant(q.value(20));
            l.trib = Currency::fromVariant(q.value(21));
            linhas.push_back(l);
        }
    }
    if (linhas.empty()) {
        TDialogo::Avisar(
            QStringLiteral("Atenção"),
            QStringLiteral(
                "Não Existe Produto Cadastrado Para Venda!\rVá na tela cadastro de produtos\r e marque a opção Permitir Venda"));
        return false;
    }

    Currency descontoCupom, totalCupom, tribCupom;
    int clienteCupom = 0;
    QString cpfCupom;
    {
        QSqlQuery q = d.Executa(
            QStringLiteral("SELECT ID_CLIENTE, CPF_NOTA, DESCONTO, TOTAL, COALESCE(TRIB_FED, 0) + COALESCE(TRIB_IMP, 0) + "
                           "COALESCE(TRIB_EST, 0) + COALESCE(TRIB_MUN, 0) FROM NFCE_MASTER WHERE CODIGO = ?"),
            {cupom});
        if (!q.next()) throw EPassoCFe(QStringLiteral("Cupom não encontrado."));
        clienteCupom = q.value(0).toInt();
        cpfCupom = q.value(1).toString();
        descontoCupom = Currency::fromVariant(q.value(2));
        totalCupom = Currency::fromVariant(q.value(3));
        tribCupom = Currency::fromVariant(q.value(4));
    }
    const int clientePadrao =
        d.Valor(QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {d.idEmpresa}).toInt();

    // Lets the screen repaint while holding back keys and clicks, so the operator can't start
    // another action in the middle of the emission.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A reference to the engine's own document, not a copy: EnviarCFe takes no argument and sends
    // what is filled in here.
    TCFe& c = sat.CFe;
    c.RetirarAcentos = true;
    c.IdentarXML = true;
    c.TamanhoIdentacao = 3;
    sat.InicializaCFe();
    try {
        c.ide.numeroCaixa = Caixa > 0 ? Caixa : d.idCaixa;
        // For the default customer the document typed on the sale is used, and one shorter than 9
        // digits is dropped as if none were given. For another customer the receipt's CPF_NOTA and
        // the registered name are used.
        if (venda.Cabecalho.Cliente == clientePadrao) {
            const QString doc = FiscTexto::SomenteDigitos(venda.Cabecalho.CpfNota);
            c.Dest.CNPJCPF = doc.size() >= 9 ? doc : QString();
            c.Dest.xNome = QStringLiteral("CONSUMIDOR FINAL");
        } else {
            c.Dest.CNPJCPF = FiscTexto::SomenteDigitos(cpfCupom);
            c.Dest.xNome =
                d.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {clienteCupom}).toString().trimmed();
        }
        c.Entrega.Clear();

        const bool simples = sat.Config.emit_cRegTrib == TRegTrib::RTSimplesNacional;
        Currency descontoItens;
        int n = 0;
        for (const Linha& l : linhas) {
            const QString item = QString::number(l.produto);
            const QString gtin = FiscTexto::SomenteDigitos(l.barra).trimmed();
            // An item without a barcode is accepted with an empty GTIN; one with digits must pass
            // the GTIN check or the whole CF-e is refused.
            if (!gtin.isEmpty()) {
                QString erro;
                if (!Validadores::ValidarGTIN(gtin, &erro))
                    throw EPassoCFe(QStringLiteral("GTIN inválido: ") + (erro.isEmpty() ? gtin : erro));
            }
            CFeSAT::TDetCollectionItem& det = c.Det.New();
            det.nItem = ++n;
            CFeSAT::TProd& p = det.Prod;
            p.cProd = item;
            p.cEAN = gtin;
            p.xProd = l.descricao.left(120) + d.SufixoGrade(l.produto, l.grade);
            p.NCM = l.ncm;
            p.CFOP = l.cfop;
            p.uCom = l.unidade;
            p.qCom = l.qtd.toDouble();
            const Currency zero;
            const Currency vProd = std::max(l.valor.roundCents(), zero);
            p.vProd = vProd;
            // The unit price is derived from the item total, so that it follows the value really
            // charged: 10.00 for 3 units gives 3.33. With no positive quantity the stored price is
            // used, which also avoids a division by zero. Negative results become 0.
            p.vUnCom = l.qtd > zero ? std::max((vProd / l.qtd).roundCents(), zero).toDouble()
                                    : std::max(l.preco.roundCents(), zero).toDouble();
            p.vDesc = l.desconto;
            p.vOutro = l.outros;
            p.CEST.clear();
            det.infAdProd.clear();
            descontoItens += l.desconto;

            CFeSAT::TImposto& imp = det.Imposto;
            // The stored CST joins two codes: in "060" the first digit, 0, is the origin of the
            // goods and the other two, "60", are the ICMS code read below. An empty CST fails here
            // because it has no origin.
            const QString origem = l.cst.left(1);
            bool ok = false;
            const int codOrigem = origem.toInt(&ok);
            if (!ok || codOrigem < 0 || codOrigem > 8)
                throw EPassoCFe(QStringLiteral("Código origem \"%1\" inválida para o item \"%2 - %3\"")
                                    .arg(ok ? QString::number(codOrigem) : origem, item, l.descricao));
            imp.ICMS.orig = TOrigemMercadoria(codOrigem);
            if (simples) {
                // The company's regime decides which code is required: CSOSN under Simples
                // Nacional, CST otherwise. The enumeration's empty member is refused too, as an
                // empty text could match it. pICMS is filled only in the CST branch.
                if (!porCodigo(l.csosn, TCSOSNIcms::csosn900, CSOSNIcmsToStr, imp.ICMS.CSOSN) ||
                    imp.ICMS.CSOSN == TCSOSNIcms::csosnVazio)
                    throw EPassoCFe(QStringLiteral("Código do VSOSN \"%1\" inválido para o item \"%2 - %3\"")
                                        .arg(l.csosn, item, l.descricao));
            } else {
                const QString cst = l.cst.mid(1, 2);
                if (!TryStrToCSTICMS(cst, imp.ICMS.CST) || imp.ICMS.CST == TCSTIcms::cstVazio)
                    throw EPassoCFe(
                        QStringLiteral("Código do CST \"%1\" inválido para o item \"%2 - %3\"").arg(cst, item, l.descricao));
                imp.ICMS.pICMS = l.aliqIcms;
            }
            // Under Simples Nacional, or for an item with CSOSN 500, PIS and COFINS take code 49
            // and the stored codes are not even checked.
            const bool pis49 = l.csosn == QLatin1String("500") || simples;
            auto pisCofins = [&](const QString& cstTexto, auto& grupo, auto ultimo, auto paraTexto, auto cst49,
                                 const Currency& aliq, const Currency& base, const char* nome) {
                if (pis49) {
                    grupo.CST = cst49;
                } else {
                    // Pads the stored code to two digits, the form the lookup compares with, so
                    // "7" is found as "07".
                    const QString codigo = QStringLiteral("%1").arg(cstTexto.toInt(), 2, 10, QLatin1Char('0'));
                    if (cstTexto.isEmpty() || !porCodigo(codigo, ultimo, paraTexto, grupo.CST))
                        throw EPassoCFe(QStringLiteral("Código CST do %1 \"%2\" inválido para o item \"%3 - %4\"")
                                            .arg(QLatin1String(nome), QString::number(cstTexto.toInt()), item, l.descricao));
                }
            };
            pisCofins(l.cstPis, imp.PIS, TCSTPis::pis99, CSTPISToStr, TCSTPis::pis49, l.aliqPis, l.basePis, "Pis");
            pisCofins(l.cstCofins, imp.COFINS, TCSTCofins::cof99, CSTCOFINSToStr, TCSTCofins::cof49, l.aliqCofins,
                      l.baseCofins, "Cofins");
            const Currency cem = Currency::fromInt(100);
            // The stored rate is a percentage and the CF-e takes a fraction: 1.65 becomes 0.0165.
            // Without a positive rate the base is sent as zero too, even if the row holds one.
            // COFINS follows the same rule.
            if (l.aliqPis > zero) {
                imp.PIS.vBC = l.basePis;
                imp.PIS.pPIS = l.aliqPis / cem;
            } else {
                imp.PIS.vBC = imp.PIS.pPIS = zero;
            }
            imp.PIS.qBCProd = imp.PIS.vAliqProd = zero;
            if (l.aliqCofins > zero) {
                imp.COFINS.vBC = l.baseCofins;
                imp.COFINS.pCOFINS = l.aliqCofins / cem;
            } else {
                imp.COFINS.vBC = imp.COFINS.pCOFINS = zero;
            }
            imp.COFINS.qBCProd = imp.COFINS.vAliqProd = zero;
            imp.vItem12741 = l.trib;
        }

        // The receipt's discount already given on the items is not given again on the subtotal.
        const Currency alem = descontoCupom - descontoItens;
        // For example, a receipt discount of 5.00 with 3.00 already on the items leaves 2.00 for
        // the subtotal. When the items add up to more than the receipt's discount, the result is
        // held at 0 instead of going negative.
        c.Total.DescAcrEntr.vDescSubtot = alem > Currency() ? alem : Currency();
        c.Total.vCFeLei12741 = tribCupom;

        // Payments: by the lines' letters when the receipt and the sale agree, else one cash entry.
        if (totalCupom == venda.Cabecalho.Total) {
            Currency dinheiroLinhas;
            bool temDinheiro = false;
            // Adds up the cash lines first, because they are sent as a single entry and the sum is
            // its fallback value.
            for (const TPagamentoVenda& pg : venda.Pagamentos)
                if (pg.Letra().trimmed().toUpper() == QLatin1String("D") && pg.Valor > Currency()) {
                    dinheiroLinhas += pg.Valor;
                    temDinheiro = true;
                }
            bool dinheiroLancado = false;
            for (const TPagamentoVenda& pg : venda.Pagamentos) {
                if (!(pg.Valor > Currency())) continue;
                const QString letra = pg.Letra().trimmed().toUpper();
                auto entrada = [&](TCodigoMP mp, Currency valor) -> TMPCollectionItem& {
                    TMPCollectionItem& e = c.Pagto.New();
                    e.cMP = mp;
                    e.vMP = valor;
                    return e;
                };
                // Card entries carry two more fields than the others; cAut receives the sale's
                // code, not an authorization number from the card operator.
                auto cartao = [&](TCodigoMP mp) {
                    TMPCollectionItem& e = entrada(mp, pg.Valor);
                    e.cAdmC = 999;
                    e.cAut = QString::number(venda.Codigo());
                };
                if (letra == QLatin1String("D")) {
                    // One cash entry: the cash handed over (the device works out the change).
                    if (dinheiroLancado || !temDinheiro) continue;
                    // Later cash lines are skipped from here on. With cash lines of 30.00 and
                    // 20.00 and 100.00 handed over, one entry of 100.00 is sent; if Dinheiro is 0,
                    // the entry is the 50.00 of the lines.
                    dinheiroLancado = true;
                    entrada(TCodigoMP::mpDinheiro,
                            venda.Cabecalho.Dinheiro > Currency() ? venda.Cabecalho.Dinheiro : dinheiroLinhas);
                } else if (letra == QLatin1String("Q")) {
                    entrada(TCodigoMP::mpCheque, pg.Valor);
                } else if (letra == QLatin1String("T") || letra == QLatin1String("N") || letra == QLatin1String("X") ||
                           letra == QLatin1String("V")) {
                    entrada(TCodigoMP::mpOutros, pg.Valor);
                } else if (letra == QLatin1String("C")) {
                    cartao(TCodigoMP::mpCartaodeCredito);
                } else if (letra == QLatin1String("E")) {
                    cartao(TCodigoMP::mpCartaodeDebito);
                } else if (letra == QLatin1String("F")) {
                    entrada(TCodigoMP::mpCreditoLoja, pg.Valor);
                } else {
                    // Every other method is paid too, by the receipt's code of its letter.
                    const TCodigoMP mp =
                        codigoMP(uFormaPagamentoNFCe::TPagPorLetra(letra, pg.DescricaoForma, pg.TipoTef).tPag);
                    // The letter may lead to a card code by this route as well, and such an entry
                    // needs the same extra fields as letters C and E.
                    if (mp == TCodigoMP::mpCartaodeCredito || mp == TCodigoMP::mpCartaodeDebito)
                        cartao(mp);
                    else
                        entrada(mp, pg.Valor);
                }
            }
        } else {
            // When the totals differ, the sale's lines would not add up to the receipt, so a
            // single entry with the receipt's own total is sent and the difference is left in the
            // log.
            TMPCollectionItem& e = c.Pagto.New();
            e.cMP = TCodigoMP::mpDinheiro;
            e.vMP = totalCupom;
            alerta(QStringLiteral("Total do cupom (%1) difere do total da venda (%2): pagamento informado como dinheiro.")
                       .arg(totalCupom.toString(2), venda.Cabecalho.Total.toString(2)));
        }
    } catch (const std::exception& e) {
        // The try covers the customer, the items and the totals as well as the payments, so a
        // message from any of them arrives with this prefix followed by its own text.
        throw EPassoCFe(QStringLiteral("Erro ao processar pagamentos: ") + textoDe(e));
    }
    return true;
}

// Raises only when the engine itself throws. A refusal that comes back as an answer is left in
// sat.Resposta for Emitir to judge by its code.
void TEmissaoCFe::EnviarCFe()
{
    TFiscSAT& sat = m_sat.FiscSAT1;
    try {
        sat.EnviarDadosVenda();
    } catch (const std::exception& e) {
        throw EPassoCFe(QStringLiteral("Ocorreu o seguinte erro ao tentar enviar o CF-e:\n") + textoDe(e) +
                        QStringLiteral("\n\n%1 - %2").arg(sat.Resposta.codigoDeErro).arg(sat.Resposta.mensagemRetorno));
    }
}

// Needs m_venda set, as it closes that sale along with the receipt. An exception from either write
// leaves before Confirma, so the commit is not reached.
void TEmissaoCFe::GravarCFe(const QString& xml, const QDateTime& emissao, const QString& chave, int nCFe, int serie)
{
    TDados& d = m_dados;
    // Pending events are handled before the transaction opens, so no event handler runs between
    // its two writes.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The CF-e and the finish of the sale are one unit: neither is kept without the other.
    TransacaoDados t(d.Conexao());
    // SITUACAO 'T' is what stops a later Emitir from looking up the stored session again. Issue
    // and exit times both come from the CF-e's own emission time, not from this computer's clock
    // at saving.
    d.Executa(QStringLiteral("UPDATE NFCE_MASTER SET PROTOCOLO = '', XML = ?, CHAVE = ?, SAT_NUMERO_CFE = ?, "
                             "SAT_NUMERO_SERIE = ?, FLAG = 'N', ABERTO = 'N', SITUACAO = 'T', DATA_EMISSAO = ?, "
                             "DATA_SAIDA = ?, HORA_EMISSAO = ?, HORA_SAIDA = ?, FK_VENDA = ? WHERE CODIGO = ?"),
              {xml, chave, nCFe, QString::number(serie), emissao.date(), emissao.date(), emissao.time(), emissao.time(),
               m_venda->Codigo(), m_cupom});
    GravarFechamentoVendaCheckout(d, *m_venda, QStringLiteral("S"));
    t.Confirma();
}

// ---------------------------------------------------------------------------------------------

void PreencherCFe(TServicosEmissaoNFCe& s, TDados& dados, TDMSat& sat, TLogNFCe* log)
{
    // Both services hold `sat` by reference, and the second one `dados` too, so these must outlive
    // `s`. Each emission gets a fresh TEmissaoCFe, so no sale or receipt number carries over to
    // the next one.
    s.ConfigurarCFe = [&sat] { sat.ConfiguraSAT(); };
    s.EmitirCFe = [&dados, &sat, log](const TPedidoCFe& pedido) { TEmissaoCFe(dados, sat, log).Emitir(pedido); };
}

void AcrescentarCFe(TAmbienteEmissaoNFCe& a, std::function<TDMSat*()> sat)
{
    // The earlier `completar` is copied before it is replaced, then called first by the new one,
    // so what it fills in is kept and the CF-e services are added on top.
    auto antes = a.completar;
    auto log = a.log;
    a.completar = [antes, log, sat](TServicosEmissaoNFCe& s, TDados& dados, QWidget* janela) {
        if (antes) antes(s, dados, janela);
        // The module is asked for when the services are completed, not when this is installed, so
        // one created later is still found. With a null module the CF-e services are left as they
        // were.
        if (TDMSat* m = sat ? sat() : nullptr) PreencherCFe(s, dados, *m, log ? log(dados) : nullptr);
    };
}

std::unique_ptr<TEmissorNFCe> EmissorNFCeComSAT()
{
    TAmbienteEmissaoNFCe a = TEmissorNFCe::AmbienteDoModuloNFe();
    AcrescentarCFe(a, [] { return dmSat; });
    return std::make_unique<TEmissorNFCe>(std::move(a));
}

namespace {

// Lets the shared SAT test run against this program's module. A device that doesn't start is
// reported in the result, with the engine's answer, while a missing module raises.
class TTesteSatDoModulo : public TTesteSat
{
public:
    TResultado Inicializar() override
    {
        if (!dmSat) throw EFiscException(QStringLiteral("Módulo SAT não disponível neste programa."));
        // Reloads the settings first, so the test uses what is stored now and not what an earlier
        // emission loaded.
        dmSat->ConfiguraSAT();
        TFiscSAT& sat = dmSat->FiscSAT1;
        sat.Inicializar();
        TResultado r;
        r.inicializado = sat.Inicializado();
        if (!r.inicializado) {
            sat.ArqLOG = dmSat->PastaLog() + QStringLiteral("SatMFE_log.TXT");
            r.resposta = sat.RespostaComando;
        }
        return r;
    }
};

} // namespace

void InstalarTesteSat()
{
    TServico<TTesteSat>::Instalar(std::make_unique<TTesteSatDoModulo>());
}
