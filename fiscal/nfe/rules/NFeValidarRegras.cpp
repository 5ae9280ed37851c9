/*
 * Checks a filled fiscal document against business rules before it is sent and gathers every
 * violation as text in FErros. Configurar supplies the environment, emission code and state that
 * some rules compare with; Validar then takes one instant as "now" and runs the rule groups in a
 * fixed order: shared, model 55 or 65, document data, download authorisations, and finally items,
 * totals and payments. The groups only read FNFe and append messages, so no rule stops a later
 * group. Money is compared with small tolerances and dates as wall-clock milliseconds, where 0
 * stands for a date not filled in.
 */
#include "fiscal/nfe/rules/NFeValidarRegras.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/FiscDFe.h"
#include "common/tabelas/CodigosOficiais.h"
#include "common/base/InscricaoEstadual.h"
#include "fiscal/engine/pcnConversao.h"

#include <cmath>

namespace {

using FiscDFeUtil::ValidarCNPJ;
using FiscDFeUtil::ValidarCPF;
using FiscDFeUtil::ValidarMunicipio;

// Closes each message, so FErros reads as one message per line.
const QString kCRLF = QStringLiteral("\r\n");
// 24 x 60 x 60 x 1000 milliseconds.
constexpr qint64 kMsDia = 86400000;
const Currency kZero;
// Default tolerance of the money comparisons below; a raw unit is 0.0001, so ten of them make
// 0.001.
const Currency kTol = Currency::fromRaw(10); // 0.001

// Empty after dropping leading and trailing blanks and control characters.
bool vazio(const QString& s)
{
    // A space is code 32, so blanks, tabs and line ends all pass the loop. A no-break space (160)
    // counts as content.
    for (QChar c : s)
        if (c.unicode() > 32) return false;
    return true;
}

// Ignores case but not blanks or punctuation: "sp" equals "SP", while "SP " does not. Two empty
// texts are equal, which matters where both sides may be unfilled.
bool mesmoTexto(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// IBGE code of one of the 27 upper-case state abbreviations; 0 for any other text.
int codigoUF(const QString& uf)
{
    const int c = pcnConversao::UFtoCUF(uf);
    // Results outside 11 to 59 are not state codes and become 0, so callers can compare the result
    // directly with prefixoUF.
    return (c > 10 && c < 60) ? c : 0;
}

// The first two characters of a municipality code's decimal text as a number.
int prefixoUF(int cMun)
{
    bool ok = false;
    // For 3550308 the text "35" gives 35, the state part of the code; the foreign code 9999999
    // gives 99.
    const int v = QString::number(cMun).left(2).toInt(&ok);
    return ok ? v : 0;
}

// Keeps letters and digits only, in upper case, so the length tells a CPF from a CNPJ whatever the
// punctuation: a CPF typed with dots and dash has 14 characters but counts as 11. Letters stay, so
// an alphanumeric number keeps its full length.
QString caracteresDocumento(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber()) r += c.toUpper();
    return r.trimmed();
}

// Wall-clock milliseconds counted from 30/12/1899, the zero date of the model: an unset
// date-time is 0, and dates compare as the written wall clock without the offset.
qint64 ms(const QDateTime& d)
{
    // The rules rely on this 0 to tell whether an optional date was filled in.
    if (!d.isValid()) return 0;
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    // As an example, 31/12/1899 06:00 gives 86400000 + 21600000 = 108000000.
    return (d.date().toJulianDay() - base) * kMsDia + d.time().msecsSinceStartOfDay();
}
// Whole days since the same zero date. The integer division drops the time, so two moments of one
// calendar day compare as equal.
qint64 dia(const QDateTime& d)
{
    return ms(d) / kMsDia;
}

// A gap equal to the tolerance still counts as equal: with the default, 10.0000 and 10.0010 do not
// differ, 10.0000 and 10.0011 do.
bool difere(Currency a, Currency b, Currency t = kTol)
{
    return CompararValor(a, b, t) != 0;
}
// True only when a lies above b by more than t. Against kZero it serves as a test for a filled
// amount: zero, negative values and anything up to 0.001 give false.
bool excede(Currency a, Currency b, Currency t = kTol)
{
    return CompararValor(a, b, t) > 0;
}
// Mirror of excede: true only when a falls short of b by more than t.
bool ficaAbaixo(Currency a, Currency b, Currency t = kTol)
{
    return CompararValor(a, b, t) < 0;
}

// a differs from the exact product base x rate / 100 by more than 0.01.
bool difereDoProduto(Currency valor, Currency base, Currency aliquota)
{
    // Everything at ten decimal places: raw x raw is 8 places, / 100 makes 10.
    const __int128 produto = __int128(base.raw()) * aliquota.raw();
    // The amount has four places, so a factor of 1000000 brings it to the same ten places as the
    // product. The product of two 64-bit raw values can pass 64 bits, hence the 128-bit
    // arithmetic.
    const __int128 v = __int128(valor.raw()) * 1000000;
    __int128 d = v - produto;
    if (d < 0) d = -d;
    const __int128 d9 = (d + 5) / 10; // to nine places, halves away from zero
    // With base 100.00 and rate 18.00 the product is 18.00. An amount of 18.01 gives d9 = 10000000
    // and is accepted; 18.0101 gives 10100000 and is refused.
    return d9 > __int128(10000000);   // 0.01 at nine places
}

} // namespace

// Three-way comparison with a tolerance: 0 when the values are at most t apart, otherwise -1 or 1
// for a below or above b. t must not be negative, or equal values would return 1.
int CompararValor(Currency a, Currency b, Currency t)
{
    const Currency d = (a - b).abs();
    if (d <= t) return 0;
    return a < b ? -1 : 1;
}

// Floating-point counterpart of the Currency version, with the same three results. A NaN on either
// side fails both tests and returns 1.
int CompararValor(double a, double b, double t)
{
    double d = std::fabs(a - b);
    // Rounding to nine places removes binary noise before the limit is tested: 1.01 - 1.0 comes
    // out slightly above 0.01 and would otherwise count as different under a tolerance of 0.01.
    d = std::round(d * 1e9) / 1e9;
    if (d <= t) return 0;
    return a < b ? -1 : 1;
}

// The text ends in a blank because Validar appends the document number straight after it.
QString CabecalhoErrosRegrasNegocio()
{
    return QStringLiteral("Erro(s) nas Regras de negócios da NF-e: ");
}

// Gives the current time on the clock the rules should read. Since ms() ignores the offset, the
// zone chosen here decides the result of the date rules: the same instant written in another zone
// would shift each comparison by the difference.
QDateTime AgoraRegrasNegocio(TFiscDFe& AOwner)
{
    const QDateTime agora = AOwner.Relogio().Agora();
    const TWebServicesConf& ws = AOwner.Configuracoes().WebServices();
    const TTimeZoneConf& conf = ws.TimeZoneConf();
    // System mode takes the zone of the machine; the other modes take an offset from the
    // configuration.
    if (conf.ModoDeteccao() == tzSistema) return agora.toLocalTime();
    const QDateTime utc = agora.toUTC();
    // The offset is asked for the state and for this very instant. An offset of -10800 seconds
    // turns 15:00 UTC into a wall clock of 12:00.
    return utc.toOffsetFromUtc(conf.OffsetSegundos(ws.UF(), utc));
}

// Copies the settings that the rules compare the document with, and has to run before Validar
// unless the fields are set some other way. Later changes in the configuration are not seen until
// it runs again. UFsEntregaDomicilioProibida, used by rule 785, is not filled here.
void TNFeValidarRegras::Configurar(const TFiscDFe& AOwner)
{
    const TConfiguracoes& conf = AOwner.Configuracoes();
    Ambiente = conf.WebServices().Ambiente();
    // This is the configured emission code as a number; the document carries its own emission type
    // in Ide.tpEmis, and RegrasDocumento compares the two.
    tpEmis = conf.Geral().FormaEmissaoCodigo();
    CodigoUF = conf.WebServices().UFCodigo();
    UF = conf.WebServices().UF();
}

// Appends without looking for duplicates, so messages stand in the order in which the rules run
// and one rule may appear several times.
void TNFeValidarRegras::AdicionaErro(const QString& mensagem)
{
    FErros += mensagem + kCRLF;
}

// Runs all groups even after a failure, so the user sees every problem at once. Returns true when
// no rule added a message and leaves FErros empty in that case.
bool TNFeValidarRegras::Validar(const QDateTime& Agora)
{
    // One stored instant serves all groups; reading the clock in each rule could let two rules of
    // the same run disagree at a limit.
    FAgora = Agora;
    // Without this a second call on the same object would still hold the messages of the first and
    // could not succeed.
    FErros.clear();

    RegrasValidasParaAmbosModelos();
    // A model other than 55 or 65 skips both specific groups but still goes through the shared
    // ones.
    if (FNFe.Ide.modelo == 55)
        RegrasValidasSomenteParaNFe();
    else if (FNFe.Ide.modelo == 65)
        RegrasValidasSomenteParaNFCe();
    RegrasDocumento();
    RegrasAutorizacaoDownload();
    RegrasItensTotaisPagamentos();

    if (FErros.isEmpty()) return true;
    // The heading goes in only after the test for emptiness, because FErros itself is what signals
    // failure.
    FErros = CabecalhoErrosRegrasNegocio() + QString::number(FNFe.Ide.nNF) + kCRLF + FErros;
    return false;
}

// Rules on issuer state, emission time, version and numeric code that hold whatever the model.
void TNFeValidarRegras::RegrasValidasParaAmbosModelos()
{
    const TNFe& n = FNFe;
    const qint64 agora = ms(FAgora);
    // Compared as text: municipality 3550308 matches only when the configured state code is 35.
    if (QString::number(n.Emit.EnderEmit.cMun).left(2) != QString::number(CodigoUF))
        AdicionaErro(QStringLiteral("226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"));
    // Exactly 30 days still passes. An emission date that was not filled in is 0, so it also ends
    // up here as far too old.
    if (agora - ms(n.Ide.dEmi) > 30 * kMsDia)
        AdicionaErro(QStringLiteral("228-Rejeição: Data de Emissão muito atrasada"));
    // The small margin lets a version of 3.10 pass even when floating-point rounding holds it
    // slightly below that value.
    if (n.infNFe.Versao < 3.10 - 1e-9) AdicionaErro(QStringLiteral("701-Rejeição: Versão inválida"));
    // Five minutes, or 300000 ms, are allowed for an issuer's clock that runs ahead.
    if (ms(n.Ide.dEmi) > agora + 5 * 60000)
        AdicionaErro(QStringLiteral("703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"));
    if (!FiscDFeUtil::ValidarCodigoDFe(n.Ide.cNF, n.Ide.nNF, 8))
        AdicionaErro(QStringLiteral("897-Rejeição: Código numérico em formato inválido "));
}

// Rules for model 55. Two early returns narrow the scope on the way down: below version 4.00 the
// method ends after the payment group rules, and from 4.00 on only normal and complementary notes
// reach the invoice and instalment rules. A new rule must stand above the return that should not
// affect it.
void TNFeValidarRegras::RegrasValidasSomenteParaNFe()
{
    const TNFe& n = FNFe;
    const TIde& ide = n.Ide;
    const qint64 agora = ms(FAgora);
    using F = TpcnFinalidadeNFe;
    using P = TpcnPresencaComprador;
    using D = TpcnDestinoOperacao;
    using I = TFiscTipoImpressao;

    bool referenciaPorItem = false;
    // One item with a referenced key is enough, so the search ends at the first. It meets rule 321
    // even when the note has no reference in its header.
    for (int i = 0; i < n.Det.Count() && !referenciaPorItem; ++i)
        referenciaPorItem = !n.Det[i].DFeReferenciado.chaveAcesso.isEmpty();
    if (!referenciaPorItem && ide.finNFe == F::fnDevolucao && ide.NFref.Count() == 0)
        AdicionaErro(QStringLiteral("321-Rejeição: NF-e devolução não possui NF referenciada"));
    // No test for an unfilled date is needed here: 0 minus now is negative. The next two rules do
    // need one, because 0 would look like a date long past.
    if (ms(ide.dSaiEnt) - agora > 30 * kMsDia)
        AdicionaErro(QStringLiteral("504-Rejeição: Data de Entrada/Saída posterior ao permitido"));
    if (ms(ide.dSaiEnt) != 0 && agora - ms(ide.dSaiEnt) > 30 * kMsDia)
        AdicionaErro(QStringLiteral("505-Rejeição: Data de Entrada/Saída anterior ao permitido"));
    // The time of day takes part: leaving at 09:00 on a note issued at 10:00 the same day is
    // refused.
    if (ms(ide.dSaiEnt) != 0 && ms(ide.dSaiEnt) < ms(ide.dEmi))
        AdicionaErro(QStringLiteral("506-Rejeição: Data de Saída menor que a Data de Emissão"));
    if (ide.tpImp == I::tiNFCe || ide.tpImp == I::tiMsgEletronica)
        AdicionaErro(QStringLiteral("710-Rejeição: NF-e com formato de DANFE inválido"));
    if (ide.tpEmis == TFiscTipoEmissao::teOffLine && ide.tpImp != I::tiSimplificadoTipo2)
        AdicionaErro(QStringLiteral("711-Rejeição: NF-e com contingência off-line em operação não permitida"));
    if (ide.finNFe == F::fnComplementar && ide.NFref.Count() == 0)
        AdicionaErro(QStringLiteral("254-Rejeição: NF-e complementar não possui NF referenciada"));
    if (ide.finNFe == F::fnComplementar && ide.NFref.Count() > 1)
        AdicionaErro(QStringLiteral("255-Rejeição: NF-e complementar possui mais de uma NF referenciada"));
    // The first reference is read only when there is exactly one; none and several were reported
    // by the two rules above.
    if (ide.finNFe == F::fnComplementar && ide.NFref.Count() == 1) {
        const TNFrefCollectionItem& ref = ide.NFref[0];
        // An empty number means that this kind of reference is not in use, so it is not compared.
        // The texts are compared as written, so both sides need the same punctuation.
        const bool nfDifere = !ref.RefNF.CNPJ.isEmpty() && !mesmoTexto(ref.RefNF.CNPJ, n.Emit.CNPJCPF);
        if (nfDifere || (!ref.RefNFP.CNPJCPF.isEmpty() && !mesmoTexto(ref.RefNFP.CNPJCPF, n.Emit.CNPJCPF)))
            AdicionaErro(
                QStringLiteral("269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"));
        const int uf = codigoUF(n.Emit.EnderEmit.UF);
        // A number above zero marks the kind of reference that is filled in; only then does its
        // state code count.
        const bool nfUF = ref.RefNF.nNF > 0 && ref.RefNF.cUF != uf;
        if (nfUF || (ref.RefNFP.nNF > 0 && ref.RefNFP.cUF != uf))
            AdicionaErro(QStringLiteral("678-Rejeição: NF referenciada com UF diferente da NF-e complementar"));
    }
    if (ide.indPres == P::pcEntregaDomicilio && ide.tpImp != I::tiSimplificadoTipo2)
        AdicionaErro(QStringLiteral("794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"));
    // One to eleven characters are taken as a CPF. Numbers of more than 13 characters are left to
    // rule 208 in RegrasDocumento, and an empty one is legitimate here unless the operation is
    // interstate.
    const int nDoc = caracteresDocumento(n.Dest.CNPJCPF).size();
    if (nDoc > 0 && nDoc <= 11 && !ValidarCPF(n.Dest.CNPJCPF))
        AdicionaErro(QStringLiteral("237-Rejeição: CPF do destinatário inválido"));
    if (ide.idDest == D::doInterestadual && vazio(n.Dest.CNPJCPF))
        AdicionaErro(QStringLiteral("721-Rejeição: Operação interestadual deve informar CNPJ ou CPF"));
    if (ide.idDest == D::doInterna && !vazio(n.Dest.idEstrangeiro) &&
        ide.indFinal != TpcnConsumidorFinal::cfConsumidorFinal)
        AdicionaErro(QStringLiteral(
            "723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final"));
    if (vazio(n.Dest.xNome)) AdicionaErro(QStringLiteral("724-Rejeição: NF-e sem o nome do destinatário"));
    if (vazio(n.Dest.EnderDest.xLgr))
        AdicionaErro(QStringLiteral("726-Rejeição: NF-e sem a informação de endereço do destinatário"));
    const QString ufDest = n.Dest.EnderDest.UF;
    // Foreign addresses use the fixed municipality code 9999999; the state text is matched in any
    // case.
    if (mesmoTexto(ufDest, QStringLiteral("EX")) && n.Dest.EnderDest.cMun != 9999999)
        AdicionaErro(QStringLiteral(
            "509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior"));
    if (ide.idDest == D::doExterior && !mesmoTexto(ufDest, QStringLiteral("EX")))
        AdicionaErro(QStringLiteral("727-Rejeição: Operação com Exterior e UF diferente de EX"));
    if (ide.idDest == D::doInterestadual && mesmoTexto(ufDest, QStringLiteral("EX")))
        AdicionaErro(QStringLiteral("771-Rejeição: Operação Interestadual e UF de destino com EX"));
    // A buyer from another state may still be in an internal operation when the sale is made in
    // person, so that presence is exempt.
    if (ide.idDest == D::doInterna && !mesmoTexto(ufDest, n.Emit.EnderEmit.UF) && ide.indPres != P::pcPresencial)
        AdicionaErro(
            QStringLiteral("773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial"));
    if (ide.idDest == D::doExterior && n.Dest.indIEDest != TindIEDest::inNaoContribuinte)
        AdicionaErro(QStringLiteral("790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS"));
    // The payment group changes sides at this version: forbidden below 4.00, required from 4.00
    // on. The margin again covers floating-point rounding.
    const bool v400 = n.infNFe.Versao >= 4.00 - 1e-9;
    if (!v400 && n.pag.Count() > 0)
        AdicionaErro(QStringLiteral("768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento"));
    if (v400 && n.pag.Count() == 0)
        AdicionaErro(QStringLiteral("769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento"));
    // Everything below applies to version 4.00 and later only.
    if (!v400) return;

    if (ide.indPres == P::pcPresencialForaEstabelecimento && ide.NFref.Count() == 0)
        AdicionaErro(QStringLiteral("864-Rejeição: NF-e com indicativo de Operação presencial, fora do "
                                    "estabelecimento e não informada NF referenciada"));
    const TveicTransp& veic = n.Transp.veicTransp;
    if (ide.idDest == D::doInterestadual &&
        (!vazio(veic.placa) || !vazio(veic.UF) || !vazio(veic.RNTC) || n.Transp.Reboque.Count() > 0))
        AdicionaErro(QStringLiteral("868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados"));

    // Returns, adjustments and other purposes end here, so their invoice and instalments are not
    // examined.
    if (ide.finNFe != F::fnNormal && ide.finNFe != F::fnComplementar) return;
    const TFat& fat = n.Cobr.Fat;
    if (excede(fat.vDesc, fat.vOrig))
        AdicionaErro(QStringLiteral("895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura"));
    // A note without an invoice has all three amounts at zero and passes, since 0 = 0 - 0.
    if (difere(fat.vLiq, fat.vOrig - fat.vDesc))
        AdicionaErro(
            QStringLiteral("902-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto"));
    // Dropping the time lets an instalment due on the day of emission pass, even though its due
    // date is usually written as midnight.
    const qint64 diaEmissao = dia(ide.dEmi) * kMsDia;
    // Starting from the emission day lets the first instalment go through the same order test as
    // the others. If its date is missing or too early, it gets both 894 and 867.
    qint64 anterior = diaEmissao;
    Currency soma;
    for (int i = 0; i < n.Cobr.Dup.Count(); ++i) {
        const TDupCollectionItem& dup = n.Cobr.Dup[i];
        const qint64 venc = ms(dup.dVenc);
        if (dup.nDup.isEmpty())
            AdicionaErro(QStringLiteral("857-Rejeição: Número da parcela inválido ou não informado"));
        if (venc < diaEmissao)
            AdicionaErro(QStringLiteral(
                "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão"));
        // Equal dates are accepted; only a step backwards is reported.
        if (venc < anterior)
            AdicionaErro(QStringLiteral("867-Rejeição: Data de vencimento da parcela não informada ou menor que a "
                                        "Data de vencimento da parcela anterior"));
        // Taken over even when the date was refused, so each instalment is compared with its
        // direct predecessor and not with the latest date so far.
        anterior = venc;
        soma += dup.vDup;
    }
    if (n.Cobr.Dup.Count() > 0) {
        // Only a shortfall is reported; instalments adding up to more pass. With an original value
        // of 100, a discount of 10 and a net value of 90, three instalments of 30 are accepted and
        // a sum of 89.99 is not. The second test still works when the net value was left at zero.
        const bool falha =
            (excede(fat.vLiq, kZero) && ficaAbaixo(soma, fat.vLiq)) || ficaAbaixo(soma, fat.vOrig - fat.vDesc);
        if (falha)
            AdicionaErro(QStringLiteral("851-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura"));
    }
}

// Rules for model 65, mostly lists of data a consumer note may not carry. Home delivery is the
// exception that runs through them: it permits freight and carrier data, and in turn demands an
// address and an identified carrier.
void TNFeValidarRegras::RegrasValidasSomenteParaNFCe()
{
    const TNFe& n = FNFe;
    const TIde& ide = n.Ide;
    const qint64 agora = ms(FAgora);
    using P = TpcnPresencaComprador;
    using E = TFiscTipoEmissao;
    using I = TFiscTipoImpressao;
    const bool domicilio = ide.indPres == P::pcEntregaDomicilio;

    if (n.Dest.indIEDest != TindIEDest::inNaoContribuinte)
        AdicionaErro(QStringLiteral("789-Rejeição: NFC-e para destinatário contribuinte de ICMS"));
    // The ten minutes, 600000 ms, bind only the emission types listed. Off-line contingency is not
    // among them, since such a note is sent after the sale.
    if (ms(ide.dEmi) < agora - 10 * 60000 &&
        (ide.tpEmis == E::teNormal || ide.tpEmis == E::teSCAN || ide.tpEmis == E::teSVCAN || ide.tpEmis == E::teSVCRS))
        AdicionaErro(QStringLiteral("704-Rejeição: NFC-e com Data-Hora de emissão atrasada"));
    if (ms(ide.dSaiEnt) != 0) AdicionaErro(QStringLiteral("705-Rejeição: NFC-e com data de entrada/saída"));
    if (ide.tpNF == TTipoNFe::tnEntrada) AdicionaErro(QStringLiteral("706-Rejeição: NFC-e para operação de entrada"));
    if (ide.idDest != TpcnDestinoOperacao::doInterna)
        AdicionaErro(QStringLiteral("707-NFC-e para operação interestadual ou com o exterior"));
    if (ide.tpImp != I::tiNFCe && ide.tpImp != I::tiMsgEletronica)
        AdicionaErro(QStringLiteral("709-Rejeição: NFC-e com formato de DANFE inválido"));
    if (ide.tpEmis == E::teSCAN) AdicionaErro(QStringLiteral("782-Rejeição: NFC-e não é autorizada pelo SCAN"));
    if (ide.tpEmis == E::teSVCAN || ide.tpEmis == E::teSVCRS)
        AdicionaErro(QStringLiteral("783-Rejeição: NFC-e não é autorizada pela SVC"));
    if (ide.finNFe != TpcnFinalidadeNFe::fnNormal)
        AdicionaErro(QStringLiteral("715-Rejeição: Rejeição: NFC-e com finalidade inválida"));
    if (ide.indFinal == TpcnConsumidorFinal::cfNao)
        AdicionaErro(QStringLiteral("716-Rejeição: NFC-e em operação não destinada a consumidor final"));
    // In-person sale and home delivery are the two accepted kinds of presence.
    if (ide.indPres != P::pcPresencial && !domicilio)
        AdicionaErro(QStringLiteral("717-Rejeição: NFC-e em operação não presencial"));
    // The comparison is case-sensitive, so the issuer's state must be written exactly as in the
    // list. An empty list forbids no state.
    if (domicilio && UFsEntregaDomicilioProibida.contains(n.Emit.EnderEmit.UF, Qt::CaseSensitive))
        AdicionaErro(QStringLiteral("785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF"));
    if (ide.NFref.Count() > 0)
        AdicionaErro(QStringLiteral("708-Rejeição: NFC-e não pode referenciar documento fiscal"));
    if (!vazio(n.Emit.IEST))
        AdicionaErro(QStringLiteral("718-Rejeição: NFC-e não deve informar IE de Substituto Tributário"));
    // Either address is enough: the delivery place or the recipient's own.
    if (domicilio && vazio(n.Entrega.xLgr) && vazio(n.Dest.EnderDest.xLgr))
        AdicionaErro(QStringLiteral("787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário"));
    if (!vazio(n.Dest.IE)) AdicionaErro(QStringLiteral("729-Rejeição: NFC-e com informação da IE do destinatário"));
    if (!vazio(n.Dest.ISUF)) AdicionaErro(QStringLiteral("730-Rejeição: NFC-e com Inscrição Suframa"));
    const TTransp& tr = n.Transp;
    if (tr.modFrete != TpcnModalidadeFrete::mfSemFrete && !domicilio)
        AdicionaErro(QStringLiteral("753-Rejeição: NFC-e com Frete"));
    const TTransporta& t = tr.Transporta;
    // Outside home delivery a single filled carrier field is enough to fail; with home delivery,
    // document and name must both be there.
    if (!domicilio &&
        (!vazio(t.CNPJCPF) || !vazio(t.xNome) || !vazio(t.IE) || !vazio(t.xEnder) || !vazio(t.xMun) || !vazio(t.UF)))
        AdicionaErro(QStringLiteral("754-Rejeição: NFC-e com dados do Transportador"));
    if (domicilio && (vazio(t.CNPJCPF) || vazio(t.xNome)))
        AdicionaErro(QStringLiteral("786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador"));
    const TretTransp& ret = tr.retTransp;
    // The amounts count only when positive, so a group left at its zero defaults passes.
    if (excede(ret.vServ, kZero) || excede(ret.vBCRet, kZero) || excede(ret.pICMSRet, kZero) ||
        excede(ret.vICMSRet, kZero) || ret.cMunFG > 0 || !vazio(ret.CFOP))
        AdicionaErro(QStringLiteral("755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte"));
    if (!vazio(tr.veicTransp.placa) || !vazio(tr.veicTransp.UF) || !vazio(tr.veicTransp.RNTC))
        AdicionaErro(QStringLiteral("756-Rejeição: NFC-e com dados do veículo de Transporte"));
    if (tr.Reboque.Count() > 0)
        AdicionaErro(QStringLiteral("757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte"));
    if (!vazio(tr.vagao)) AdicionaErro(QStringLiteral("758-Rejeição: NFC-e com dados do Vagão de Transporte"));
    if (!vazio(tr.balsa)) AdicionaErro(QStringLiteral("759-Rejeição: NFC-e com dados da Balsa de Transporte"));
    const TFat& fat = n.Cobr.Fat;
    // A number, a positive amount or any instalment counts as billing data.
    if (!vazio(fat.nFat) || excede(fat.vOrig, kZero) || excede(fat.vDesc, kZero) || excede(fat.vLiq, kZero) ||
        n.Cobr.Dup.Count() > 0)
        AdicionaErro(QStringLiteral("760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)"));
    // Unlike the model 55 rule, this one does not depend on the version.
    if (n.pag.Count() == 0)
        AdicionaErro(QStringLiteral("769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento"));
    // Joining the trimmed texts tests all three fields at once: the result is empty only if each
    // of them is.
    if (!(n.compra.xNEmp.trimmed() + n.compra.xPed.trimmed() + n.compra.xCont.trimmed()).isEmpty())
        AdicionaErro(QStringLiteral("762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)"));
    if (!vazio(n.cana.safra) || !vazio(n.cana.ref) || n.cana.fordia.Count() > 0 || n.cana.deduc.Count() > 0)
        AdicionaErro(QStringLiteral("763-Rejeição: NFC-e com dados de aquisição de Cana"));
}

// Rules on keys, municipality codes, contingency data and the registrations of issuer, recipient
// and carrier. They run for every model, after the group specific to the model.
void TNFeValidarRegras::RegrasDocumento()
{
    const TNFe& n = FNFe;
    const TIde& ide = n.Ide;
    using E = TFiscTipoEmissao;
    const QString& ufEmit = n.Emit.EnderEmit.UF;

    if (!FiscDFeUtil::ValidarChave(n.infNFe.ID))
        AdicionaErro(QStringLiteral("253-Rejeição: Digito Verificador da chave de acesso composta inválida"));
    if (!ValidarMunicipio(ide.cMunFG))
        AdicionaErro(QStringLiteral("270-Rejeição: Código Município do Fato Gerador: dígito inválido"));
    // 3550308 begins with 35, so the issuer's state has to be the one with code 35.
    if (prefixoUF(ide.cMunFG) != codigoUF(ufEmit))
        AdicionaErro(QStringLiteral("271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente"));
    const bool contingenciaSVC = ide.tpEmis == E::teSVCAN || ide.tpEmis == E::teSVCRS;
    // Two values with like names meet here: ide.tpEmis is what the document says, tpEmis what the
    // configuration says. A contingency document may not go out while normal emission, code 1, is
    // configured.
    if ((ide.tpEmis == E::teSCAN || contingenciaSVC) && tpEmis == 1)
        AdicionaErro(QStringLiteral("570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"));
    // The opposite direction: with SVC configured the document must be of an SVC type, though
    // either of the two is accepted for both 6 and 7.
    if ((tpEmis == 6 || tpEmis == 7) && !contingenciaSVC)
        AdicionaErro(
            QStringLiteral("713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada"));
    if (ide.tpAmb != Ambiente)
        AdicionaErro(QStringLiteral("252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do "
                                    "ambiente da NF-e difere do ambiente do Web Service)"));
    if ((ide.procEmi == TFiscProcessoEmissao::peAvulsaFisco ||
         ide.procEmi == TFiscProcessoEmissao::peAvulsaContribuinte) &&
        ide.tpEmis != E::teNormal)
        AdicionaErro(QStringLiteral("370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido"));
    // isEmpty is used instead of vazio, so a justification made only of blanks counts as informed,
    // both here and in rule 557.
    if (ide.tpEmis == E::teNormal && (!ide.xJust.isEmpty() || ms(ide.dhCont) != 0))
        AdicionaErro(QStringLiteral(
            "556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"));
    if ((ide.tpEmis == E::teContingencia || ide.tpEmis == E::teFSDA || ide.tpEmis == E::teOffLine) &&
        ide.xJust.isEmpty())
        AdicionaErro(QStringLiteral("557-A Justificativa de entrada em contingência deve ser informada"));
    // Compared by calendar day, so a contingency start later today is accepted. An unfilled date
    // is day 0 and cannot fail.
    if (dia(ide.dhCont) > dia(FAgora))
        AdicionaErro(QStringLiteral("558-Rejeição: Data de entrada em contingência posterior a data de recebimento"));
    // The first test leaves out the unfilled date, which would otherwise look decades old.
    if (ms(ide.dhCont) > 0 && ms(FAgora) - ms(ide.dhCont) > 30 * kMsDia)
        AdicionaErro(QStringLiteral("569-Rejeição: Data de entrada em contingência muito atrasada"));
    if (!FiscDFeUtil::ValidarCNPJouCPF(n.Emit.CNPJCPF))
        AdicionaErro(QStringLiteral("207-Rejeição: CNPJ do emitente inválido"));
    if (!ValidarMunicipio(n.Emit.EnderEmit.cMun))
        AdicionaErro(QStringLiteral("272-Rejeição: Código Município do Emitente: dígito inválido"));
    if (prefixoUF(n.Emit.EnderEmit.cMun) != codigoUF(ufEmit))
        AdicionaErro(QStringLiteral("273-Rejeição: Código Município do Emitente: difere da UF do emitente"));
    if (n.Emit.IE.isEmpty()) AdicionaErro(QStringLiteral("229-Rejeição: IE do emitente não informada"));
    if (!FiscDFeUtil::ValidarIE(n.Emit.IE, ufEmit))
        AdicionaErro(QStringLiteral("209-Rejeição: IE do emitente inválida "));
    // More than 13 characters are taken as a CNPJ; this completes rule 237, which checks up to 11
    // as a CPF for model 55.
    if (caracteresDocumento(n.Dest.CNPJCPF).size() > 13 && !ValidarCNPJ(n.Dest.CNPJCPF))
        AdicionaErro(QStringLiteral("208-Rejeição: CNPJ do destinatário inválido"));

    const QString ex = QStringLiteral("EX");
    if (mesmoTexto(n.Retirada.UF, ex) && n.Retirada.cMun != 9999999)
        AdicionaErro(QStringLiteral("513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF "
                                    "retirada = \"EX\""));
    // A filled municipality name is the sign that the pickup place is in use; without it the code
    // may stay at zero.
    if (!mesmoTexto(n.Retirada.UF, ex) && !n.Retirada.xMun.isEmpty() && !ValidarMunicipio(n.Retirada.cMun))
        AdicionaErro(QStringLiteral("276-Rejeição: Código Município do Local de Retirada: dígito inválido"));
    // Foreign places expect 99 because that is how 9999999 begins. Brazilian ones expect their
    // state's code.
    if (!n.Retirada.UF.isEmpty() && n.Retirada.cMun > 0 &&
        prefixoUF(n.Retirada.cMun) != (mesmoTexto(n.Retirada.UF, ex) ? 99 : codigoUF(n.Retirada.UF)))
        AdicionaErro(
            QStringLiteral("277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada"));
    if (n.Entrega.UF == ex && n.Entrega.cMun != 9999999)
        AdicionaErro(QStringLiteral("515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF "
                                    "entrega = \"EX\""));
    // The delivery place follows the same pattern as the pickup place, with its own messages.
    if (!mesmoTexto(n.Entrega.UF, ex) && !n.Entrega.xMun.isEmpty() && !ValidarMunicipio(n.Entrega.cMun))
        AdicionaErro(QStringLiteral("278-Rejeição: Código Município do Local de Entrega: dígito inválido"));
    if (!n.Entrega.UF.isEmpty() && n.Entrega.cMun > 0 &&
        prefixoUF(n.Entrega.cMun) != (mesmoTexto(n.Entrega.UF, ex) ? 99 : codigoUF(n.Entrega.UF)))
        AdicionaErro(
            QStringLiteral("279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega"));

    const TTransporta& t = n.Transp.Transporta;
    // The length without punctuation decides which check digit rule applies: above 13 CNPJ, up to
    // 11 CPF.
    const int nTransp = caracteresDocumento(t.CNPJCPF).size();
    if (!vazio(t.CNPJCPF) && nTransp > 13 && !ValidarCNPJ(t.CNPJCPF))
        AdicionaErro(QStringLiteral("542-Rejeição: CNPJ do Transportador inválido"));
    if (!vazio(t.CNPJCPF) && nTransp <= 11 && !ValidarCPF(t.CNPJCPF))
        AdicionaErro(QStringLiteral("543-Rejeição: CPF do Transportador inválido"));
    if (!vazio(t.IE) && vazio(t.UF)) AdicionaErro(QStringLiteral("559-Rejeição: UF do Transportador não informada"));
    // A state registration can be checked only with the rules of its state, which is why its
    // absence has a message of its own just above.
    if (!vazio(t.IE) && !FiscDFeUtil::ValidarIE(t.IE, t.UF))
        AdicionaErro(QStringLiteral("544-Rejeição: IE do Transportador inválida"));
}

// Checks each person allowed to download the document. The length picks the test: up to 11
// characters CPF, beyond that CNPJ. An entry left blank has length 0 and is tested as a CPF. The
// message does not say which entry failed.
void TNFeValidarRegras::RegrasAutorizacaoDownload()
{
    for (int i = 0; i < FNFe.autXML.Count(); ++i) {
        const QString& doc = FNFe.autXML[i].CNPJCPF;
        const int tam = caracteresDocumento(doc).size();
        if (tam <= 11 && !ValidarCPF(doc))
            AdicionaErro(QStringLiteral("325-Rejeição: CPF autorizado para download inválido"));
        if (tam > 11 && !ValidarCNPJ(doc))
            AdicionaErro(QStringLiteral("323-Rejeição: CNPJ autorizado para download inválido"));
    }
}

// Works in three stages that depend on each other: a loop checks each item and adds up its
// amounts, the totals are then compared with those sums, and the payments are finally compared
// with the note's total. An amount that enters a total has to be added in the loop, or the
// comparison will fail for correct notes.
void TNFeValidarRegras::RegrasItensTotaisPagamentos()
{
    const TNFe& n = FNFe;
    const TIde& ide = n.Ide;
    const TICMSTot& tot = n.Total.ICMSTot;
    const TISSQNtot& totISS = n.Total.ISSQNtot;
    const bool nfce = ide.modelo == 65;
    const bool v400 = n.infNFe.Versao >= 4.00 - 1e-9;
    using F = TpcnFinalidadeNFe;
    using C = TCSTIcms;
    using S = TCSOSNIcms;
    const QString semGTIN = QStringLiteral("SEM GTIN");

    // Raised by any single item and read after the loop: direct billing changes the expected
    // total, import skips rule 610, and fuel consumed in another state skips rule 772.
    bool faturamentoDireto = false, nfImportacao = false, ufCons = false;
    // One running sum for each total; all start at zero, so a note without items expects totals of
    // zero.
    Currency fsvTotTrib, fsvICMSDeson, fsvFrete, fsvSeg, fsvDesc, fsvOutro, fsvII, fsvIPI, fsvIPIDevol, fsvPIS,
        fsvCOFINS, fsvPISServico, fsvCOFINSServico, fsvBC, fsvICMS, fsvBCST, fsvST, fsvFCP, fsvFCPST, fsvFCPSTRet,
        fsvICMSMonoReten, fsvPISST, fsvCOFINSST, fsvProd;
    // The value of services is taken from the ISSQN total and not added up from the items.
    const Currency fsvServ = totISS.vServ;

    for (int i = 0; i < n.Det.Count(); ++i) {
        const TDetCollectionItem& det = n.Det[i];
        const TProd& prod = det.Prod;
        const TImposto& imp = det.Imposto;
        const TICMS& icms = imp.ICMS;
        const TIPI& ipi = imp.IPI;
        const TII& ii = imp.II;
        const TPISST& pisst = imp.PISST;
        const TCOFINSST& cofst = imp.COFINSST;
        const TISSQN& iss = imp.ISSQN;
        // Adds the item number to the message, so the same rule failing on several items can be
        // told apart.
        auto erro = [&](const QString& m) {
            AdicionaErro(m + QStringLiteral(" [nItem: ") + QString::number(prod.nItem) + QLatin1Char(']'));
        };
        // An NCM of "00" or a filled service list code makes the item a service. This exempts it
        // from rule 777 and decides below where its PIS, COFINS and value are added.
        const bool servico = mesmoTexto(prod.NCM.trimmed(), QStringLiteral("00")) || !vazio(iss.cListServ);

        // Only the length is checked; whether the code exists is not.
        if (!servico && prod.NCM.trimmed().size() < 8)
            erro(QStringLiteral("777-Rejeição: Obrigatória a informação do NCM completo"));

        if (nfce) {
            if (icms.CSOSN == S::csosn101 || icms.CSOSN == S::csosn201 || icms.CSOSN == S::csosn202 ||
                icms.CSOSN == S::csosn203)
                erro(QStringLiteral("383-Rejeição: NFC-e Item com CSOSN indevido"));
            if (icms.CST == C::cst10 || icms.CST == C::cst30 || icms.CST == C::cst50 || icms.CST == C::cst51 ||
                icms.CST == C::cst70)
                erro(QStringLiteral("766-Rejeição: NFC-e Item com CST indevido"));
            // Whole codes only: "510" or "0,51" are not CFOPs of the list.
            static const QStringList cfopsNFCe =
                QStringLiteral("5101,5102,5103,5104,5115,5405,5656,5667,5933,5949").split(QLatin1Char(','));
            // Punctuation is removed first, so a CFOP written "5.102" is found as 5102.
            QString digitos;
            for (QChar c : prod.CFOP)
                if (c.isDigit()) digitos += c;
            if (digitos.isEmpty() || !cfopsNFCe.contains(digitos))
                erro(QStringLiteral("725-Rejeição: NFC-e com CFOP inválido"));
            if (prod.IndTot == TpcnIndicadorTotal::itNaoSomaTotalNFe)
                erro(QStringLiteral("774-Rejeição: NFC-e com indicador de item não participante do total"));
            if (!prod.veicProd.chassi.isEmpty())
                erro(QStringLiteral("736-Rejeição: NFC-e com grupo de Veículos novos"));
            if (prod.arma.Count() > 0) erro(QStringLiteral("738-Rejeição: NFC-e com grupo de Armamentos"));
            if (!prod.nRECOPI.isEmpty()) erro(QStringLiteral("348-Rejeição: NFC-e com grupo RECOPI"));
            // CST 51 is also in the list of rule 766 above, so such an item receives both
            // messages.
            if (icms.CST == C::cst51) erro(QStringLiteral("740-Rejeição: NFC-e com CST 51-Diferimento"));
            if (icms.CST == C::cstPart10 || icms.CST == C::cstPart90)
                erro(QStringLiteral("741-Rejeição: NFC-e com Partilha de ICMS entre UF"));
            // Tested with difere, so a negative value counts as filled too; the II, PIS-ST and
            // COFINS-ST groups below react to positive values only.
            if (!ipi.cEnq.isEmpty() || difere(ipi.vBC, kZero) || difere(ipi.qUnid, kZero) || difere(ipi.vUnid, kZero) ||
                difere(ipi.pIPI, kZero) || difere(ipi.vIPI, kZero))
                erro(QStringLiteral("742-Rejeição: NFC-e com grupo do IPI"));
            // A CFOP beginning with 3 is an entry from abroad and fails even when every import
            // amount is zero.
            if (excede(ii.vBc, kZero) || excede(ii.vDespAdu, kZero) || excede(ii.vII, kZero) ||
                excede(ii.vIOF, kZero) || prod.CFOP.left(1) == QLatin1String("3"))
                erro(QStringLiteral("743-Rejeição: NFC-e com grupo do II"));
            if (excede(pisst.vBc, kZero) || excede(pisst.pPis, kZero) || excede(pisst.qBCProd, kZero) ||
                excede(pisst.vAliqProd, kZero) || excede(pisst.vPIS, kZero))
                erro(QStringLiteral("746-Rejeição: NFC-e com grupo do PIS-ST"));
            if (excede(cofst.vBC, kZero) || excede(cofst.pCOFINS, kZero) || excede(cofst.qBCProd, kZero) ||
                excede(cofst.vAliqProd, kZero) || excede(cofst.vCOFINS, kZero))
                erro(QStringLiteral("749-Rejeição: NFC-e com grupo da COFINS-ST"));
        }

        // Limited to four tax situations on normal notes. The check allows 0.01 for rounding.
        if ((icms.CST == C::cst00 || icms.CST == C::cst10 || icms.CST == C::cst20 || icms.CST == C::cst70) &&
            ide.finNFe == F::fnNormal && difereDoProduto(icms.vICMS, icms.vBC, icms.pICMS))
            erro(QStringLiteral("528-Rejeição: Valor do ICMS difere do produto BC e Alíquota"));
        if (icms.motDesICMS == TpcnMotivoDesoneracaoICMS::mdiSuframa && n.Dest.ISUF.isEmpty())
            erro(QStringLiteral("625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM"));
        // Any trace of ISSQN on the item requires the issuer's municipal registration.
        if (n.Emit.IM.isEmpty() && (excede(iss.vBC, kZero) || excede(iss.vAliq, kZero) || excede(iss.vISSQN, kZero) ||
                                    iss.cMunFG > 0 || !iss.cListServ.isEmpty()))
            erro(QStringLiteral("530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal"));
        // Zero means not filled in and is not checked.
        if (iss.cMunFG > 0 && !ValidarMunicipio(iss.cMunFG))
            erro(QStringLiteral("287-Rejeição: Código Município do FG - ISSQN: dígito inválido"));

        if (v400) {
            // "SEM GTIN" is the accepted way to say that a product has no barcode, so it skips the
            // digit and prefix checks.
            const bool temEAN = !vazio(prod.cEAN) && !mesmoTexto(prod.cEAN, semGTIN);
            if (temEAN && !FiscDFeUtil::ValidarGTIN(prod.cEAN))
                erro(QStringLiteral("611-Rejeição: GTIN (cEAN) inválido"));
            if (temEAN && !FiscDFeUtil::ValidarPrefixoGTIN(prod.cEAN))
                erro(QStringLiteral("882-Rejeição: GTIN (cEAN) com prefixo inválido"));
            // The two barcodes go together: a real one in either field requires a real one in the
            // other. Rule 886 below is the reverse case.
            if (temEAN && (prod.cEANTrib.trimmed().isEmpty() || mesmoTexto(prod.cEANTrib.trimmed(), semGTIN)))
                erro(QStringLiteral("885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável"));
            const bool temEANTrib = !vazio(prod.cEANTrib) && !mesmoTexto(prod.cEANTrib, semGTIN);
            if (temEANTrib && !FiscDFeUtil::ValidarGTIN(prod.cEANTrib))
                erro(QStringLiteral("612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido"));
            if (temEANTrib && !FiscDFeUtil::ValidarPrefixoGTIN(prod.cEANTrib))
                erro(QStringLiteral("884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido"));
            if (temEANTrib && (prod.cEAN.trimmed().isEmpty() || mesmoTexto(prod.cEAN.trimmed(), semGTIN)))
                erro(QStringLiteral("886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN"));
            // Leaving the field blank is refused; a product without a barcode must say "SEM GTIN".
            if (vazio(prod.cEAN)) erro(QStringLiteral("889-Rejeição: Obrigatória a informação do GTIN para o produto"));
            if (prod.indEscala == TpcnIndEscala::ieNaoRelevante && prod.CNPJFab.isEmpty())
                erro(QStringLiteral("879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não "
                                    "informado CNPJ do Fabricante"));
            if (!prod.CNPJFab.isEmpty() && !ValidarCNPJ(prod.CNPJFab))
                erro(QStringLiteral("489-Rejeição: CNPJFab informado inválido (DV ou zeros)"));
            // This is the product code that the rules further down treat as GLP; it must be taxed
            // by weight.
            if (prod.comb.cProdANP == 210203001 && !mesmoTexto(prod.uTrib, QStringLiteral("KG")))
                erro(QStringLiteral("854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado"));
            // Once true it stays true, so one fuel item consumed outside the issuer's state is
            // enough for the whole note.
            if (!ufCons) ufCons = !prod.comb.UFcons.isEmpty() && !mesmoTexto(prod.comb.UFcons, n.Emit.EnderEmit.UF);
            for (int r = 0; r < prod.rastro.Count(); ++r) {
                const TRastroCollectionItem& rastro = prod.rastro[r];
                if (ms(rastro.dFab) > ms(ide.dEmi))
                    erro(QStringLiteral("877-Rejeição: Data de fabricação maior que a data de processamento"));
                // A batch with neither date passes, as 0 is not below 0. With only the
                // manufacturing date filled in, the expiry date is 0 and the rule fires.
                if (ms(rastro.dVal) < ms(rastro.dFab))
                    erro(QStringLiteral("870-Rejeição: Data de validade incompatível com data de fabricação"));
            }
            static const QStringList cfopsSemRastro = {
                QStringLiteral("5922"), QStringLiteral("6922"), QStringLiteral("5118"), QStringLiteral("6118"),
                QStringLiteral("5119"), QStringLiteral("6119"), QStringLiteral("5120"), QStringLiteral("6120")};
            for (int m = 0; m < prod.med.Count(); ++m) {
                // Batch data are demanded only on outgoing notes that are neither complementary,
                // adjustment nor return, were not sold by internet or telephone, and do not use
                // one of the CFOPs above.
                if (!prod.med[m].cProdANVISA.isEmpty() && prod.rastro.Count() == 0 && ide.finNFe != F::fnComplementar &&
                    ide.finNFe != F::fnAjuste && ide.finNFe != F::fnDevolucao &&
                    ide.indPres != TpcnPresencaComprador::pcInternet &&
                    ide.indPres != TpcnPresencaComprador::pcTeleatendimento &&
                    !cfopsSemRastro.contains(prod.CFOP, Qt::CaseSensitive) && ide.tpNF == TTipoNFe::tnSaida)
                    erro(QStringLiteral("873-Rejeição: Operação com medicamentos e não informado os campos de "
                                        "rastreabilidade"));
            }
            const TComb& comb = prod.comb;
            if (comb.cProdANP != 210203001 && (comb.pGLP > kZero || comb.pGNn > kZero || comb.pGNi > kZero))
                erro(QStringLiteral("461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi "
                                    "para produto diferente de GLP"));
            // Compared without tolerance: percentages adding up to 99.9999 are refused.
            if (comb.cProdANP == 210203001 && comb.pGLP + comb.pGNn + comb.pGNi != Currency::fromInt(100))
                erro(QStringLiteral("855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi "
                                    "diferente de 100"));
        }

        // The sums up to the returned IPI take every item, including those marked as not part of
        // the total.
        fsvTotTrib += imp.vTotTrib;
        fsvICMSDeson += icms.vICMSDeson;
        fsvFrete += prod.vFrete;
        fsvSeg += prod.vSeg;
        fsvDesc += prod.vDesc;
        fsvOutro += prod.vOutro;
        fsvII += ii.vII;
        fsvIPI += ipi.vIPI;
        fsvIPIDevol += det.vIPIDevol;
        // PIS and COFINS of services go to the ISSQN totals, rules 608 and 609; those of goods go
        // to the ICMS totals, rules 602 and 603.
        if (servico) {
            fsvPISServico += imp.PIS.vPIS;
            fsvCOFINSServico += imp.COFINS.vCOFINS;
        } else {
            fsvPIS += imp.PIS.vPIS;
            fsvCOFINS += imp.COFINS.vCOFINS;
        }
        // Tax bases, ICMS amounts and product values count only for items marked as part of the
        // note's total.
        if (prod.IndTot == TpcnIndicadorTotal::itSomaTotalNFe) {
            fsvBC += icms.vBC;
            fsvICMS += icms.vICMS;
            fsvBCST += icms.vBCST;
            fsvST += icms.vICMSST;
            fsvFCP += icms.vFCP;
            fsvFCPST += icms.vFCPST;
            fsvFCPSTRet += icms.vFCPSTRet;
            fsvICMSMonoReten += icms.vICMSMonoReten;
            // PIS-ST, like COFINS-ST below, enters the expected total only when the item says that
            // it does.
            if (pisst.indSomaPISST == TIndSomaPISST::ispPISSTCompoe) fsvPISST += pisst.vPIS;
            if (cofst.indSomaCOFINSST == TIndSomaCOFINSST::iscCOFINSSTCompoe) fsvCOFINSST += cofst.vCOFINS;
            // The value of a service is left out because fsvServ brings it into the total;
            // adjustment notes are the exception.
            if (!servico || ide.finNFe == F::fnAjuste) fsvProd += prod.vProd;
        }

        if (prod.veicProd.tpOP == TpcnTipoOperacao::toFaturamentoDireto) faturamentoDireto = true;
        if (prod.CFOP.left(1) == QLatin1String("3")) nfImportacao = true;
    }

    // Totals
    if (!ufCons && ide.idDest == TpcnDestinoOperacao::doInterestadual &&
        mesmoTexto(n.Dest.EnderDest.UF, n.Emit.EnderEmit.UF) && !mesmoTexto(n.Dest.CNPJCPF, n.Emit.CNPJCPF) &&
        mesmoTexto(n.Entrega.UF, n.Emit.EnderEmit.UF))
        AdicionaErro(QStringLiteral("772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"));
    // One row for each comparison of an informed total with the sum of the items. The rows are
    // filled by position, so the order of the members matters. soNFe limits a row to model 55.
    struct Soma
    {
        Currency total, soma;
        const char16_t* msg;
        bool soNFe;
    };
    const Soma somas[] = {
        {tot.vBC, fsvBC, u"531-Rejeição: Total da BC ICMS difere do somatório dos itens", false},
        {tot.vICMS, fsvICMS, u"532-Rejeição: Total do ICMS difere do somatório dos itens", false},
        {tot.vICMSDeson, fsvICMSDeson, u"795-Rejeição: Total do ICMS desonerado difere do somatório dos itens", false},
        {tot.vBCST, fsvBCST, u"533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens", false},
        {tot.vST, fsvST, u"534-Rejeição: Total do ICMS-ST difere do somatório dos itens", false},
        {tot.vProd, fsvProd, u"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens", false},
        {tot.vFrete, fsvFrete, u"535-Rejeição: Total do Frete difere do somatório dos itens", false},
        {tot.vSeg, fsvSeg, u"536-Rejeição: Total do Seguro difere do somatório dos itens", false},
        {tot.vDesc, fsvDesc, u"537-Rejeição: Total do Desconto difere do somatório dos itens", false},
        {tot.vII, fsvII, u"601-Rejeição: Total do II difere do somatório dos itens", false},
        {tot.vIPI, fsvIPI, u"538-Rejeição: Total do IPI difere do somatório dos itens", false},
        {tot.vPIS, fsvPIS, u"602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS", false},
        {tot.vCOFINS, fsvCOFINS, u"603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS",
         false},
        {tot.vOutro, fsvOutro, u"604-Rejeição: Total do vOutro difere do somatório dos itens", false},
        {totISS.vPIS, fsvPISServico, u"608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN",
         false},
        {totISS.vCOFINS, fsvCOFINSServico,
         u"609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN", false},
        {tot.vFCP, fsvFCP, u"861-Rejeição: Total do FCP difere do somatório dos itens", false},
        {tot.vFCPST, fsvFCPST, u"862-Rejeição: Total do FCP ST difere do somatório dos itens", true},
        {tot.vFCPSTRet, fsvFCPSTRet,
         u"859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos "
         u"itens",
         true},
        {tot.vIPIDevol, fsvIPIDevol, u"863-Rejeição: Total do IPI devolvido difere do somatório dos itens", true},
    };
    // Messages follow the order of the table, and each row uses the default tolerance of 0.001.
    for (const Soma& s : somas)
        if ((!s.soNFe || ide.modelo == 55) && difere(s.total, s.soma)) AdicionaErro(QString::fromUtf16(s.msg));

    // Goods of 100, freight of 10 and a discount of 5 give an expected total of 105.
    Currency fsvNF = fsvProd + fsvFrete + fsvSeg + fsvOutro + fsvII + fsvIPI + fsvServ + fsvPISST + fsvCOFINSST -
                     (fsvDesc + fsvICMSDeson);
    // With direct billing the substitution taxes, single-phase ICMS and returned IPI stay out of
    // the expected total.
    if (!faturamentoDireto) fsvNF += fsvST + fsvFCPST + fsvICMSMonoReten + fsvIPIDevol;
    // Raw 90 is 0.009, so a difference of one whole cent is still reported.
    const Currency tol610 = Currency::fromRaw(90);
    // The total is accepted with or without the deduction of exempted ICMS: for goods of 100 and
    // an exemption of 18, both 82 and 100 pass.
    if (!nfImportacao && difere(tot.vNF, fsvNF, tol610) && difere(tot.vNF, fsvNF + fsvICMSDeson, tol610))
        AdicionaErro(
            QStringLiteral("610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."));
    if (difere(tot.vTotTrib, fsvTotTrib))
        AdicionaErro(
            QStringLiteral("685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"));

    // Payments
    Currency fsvTotPag;
    for (int i = 0; i < n.pag.Count(); ++i) fsvTotPag += n.pag[i].vPag;
    // Before version 4.00 the payments of a consumer note must equal its total, since the change
    // rules below apply only from 4.00 on.
    if (nfce && !v400) {
        if (difere(fsvTotPag, tot.vNF))
            AdicionaErro(
                QStringLiteral("767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal"));
        return;
    }
    if (!v400) return;
    if (ide.finNFe == F::fnNormal || ide.finNFe == F::fnComplementar) {
        if (nfce) {
            for (int i = 0; i < n.pag.Count(); ++i)
                if (n.pag[i].tPag == TpcnFormaPagamento::fpSemPagamento) {
                    AdicionaErro(QStringLiteral("899-Rejeição: Informado incorretamente o campo meio de pagamento"));
                    // One message is enough, however many payments have this kind.
                    break;
                }
            // Applies to model 65 only; on model 55 the payments may be less than the total.
            if (ficaAbaixo(fsvTotPag, tot.vNF))
                AdicionaErro(QStringLiteral("865-Rejeição: Total dos pagamentos menor que o total da nota"));
        }
        // For a total of 50 and payments of 60 without change this rule fires. Change of 10
        // satisfies both rules, as 60 - 10 = 50; change of 5 leaves 55 and fires rule 869.
        if (!difere(n.pag.vTroco, kZero) && excede(fsvTotPag, tot.vNF))
            AdicionaErro(QStringLiteral("866-Rejeição: Ausência de troco quando o valor dos pagamentos informados "
                                        "for maior que o total da nota"));
        if (excede(n.pag.vTroco, kZero) && difere(tot.vNF, fsvTotPag - n.pag.vTroco))
            AdicionaErro(QStringLiteral("869-Rejeição: Valor do troco incorreto"));
    } else if (ide.finNFe == F::fnDevolucao) {
        // A return moves no money, so each payment of another kind gets its own message.
        for (int i = 0; i < n.pag.Count(); ++i)
            if (n.pag[i].tPag != TpcnFormaPagamento::fpSemPagamento)
                AdicionaErro(QStringLiteral(
                    "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"));
    }
}
