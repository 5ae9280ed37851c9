/*
 * Turns a SAT fiscal receipt (CF-e), or the cancellation of one, into tagged text lines for a
 * receipt printer. The base class binds the documents, layout and stream of a job, taking from the
 * engine whatever the caller did not pass. The ESC/POS class then activates its printer, has a
 * short-lived TMontagem append the sections in print order, and hands the lines to the printer's
 * buffer. Binding has to come first, because building reads the bound documents and the QR code
 * message filled in at that point. Sections share the column widths and side-by-side modes fixed
 * when TMontagem is constructed, and some leave data to a later section on that basis.
 */
#include "fiscal/print/FiscSATExtrato.h"

#include "common/base/FiscMascaras.h"
#include "devices/impressora/PosTags.h"
#include "fiscal/engine/pcnConversao.h"

#include <cmath>
#include <utility>

using namespace FiscTextoRelatorio;
using SATTexto::Chave;
using SATTexto::DataHora;

// ------------------------------------------------------------------------------ the base

TFiscSATExtratoClass::TFiscSATExtratoClass()
{
    FormularioContinuo = true;
}

// The link is made and undone through the engine's SetExtrato, so nothing is stored here. Passing
// null detaches this printer from the engine it currently has, and does nothing when there is
// none.
void TFiscSATExtratoClass::SetFiscSAT(TFiscSAT* sat)
{
    if (sat) {
        sat->SetExtrato(this);
        return;
    }
    if (FiscSAT()) FiscSAT()->SetExtrato(nullptr);
}

// Accepts either slash as an existing ending: "C:/pdf" gives "C:/pdf/SAT" and "C:/pdf/" gives the
// same. An empty folder gets no slash and yields the relative name "SAT".
QString TFiscSATExtratoClass::GetSeparadorPathPDF(const QString& pasta) const
{
    QString p = pasta;
    if (!p.isEmpty() && !p.endsWith(u'/') && !p.endsWith(u'\\')) p += u'/';
    return p + QStringLiteral("SAT");
}

// Only code 35 selects the first application name; any other value, 0 included, gets the second.
QString TFiscSATExtratoClass::MensagemAppQRCode(int cUF)
{
    const QString app = cUF == 35 ? QStringLiteral("De olho na nota") : QStringLiteral("Sua Nota Tem Valor");
    return QStringLiteral("Consulte o QR Code pelo aplicativo  ") + u'"' + app + u'"' +
           QStringLiteral(", disponível na AppStore (Apple) e PlayStore (Android)");
}

// The bars are written even when a field is empty, so a reader can count positions: without a
// buyer document the total and the signature are separated by "||". An invalid emission date
// likewise leaves its place empty.
QString TFiscSATExtratoClass::CalcularConteudoQRCode(const QString& chave, const QDateTime& emissao, Currency total,
                                                     const QString& cpfCnpj, const QString& assinatura)
{
    return chave + u'|' + emissao.toString(QStringLiteral("yyyyMMddHHmmss")) + u'|' + total.toString(2) + u'|' +
           cpfCnpj.trimmed() + u'|' + assinatura;
}

// Fixes what the job works on. A document passed in wins over the engine's, so a receipt can be
// printed with no engine bound. Only pointers are kept: the documents and the stream must outlive
// the job, and a later change to the engine's CFe is seen through them.
void TFiscSATExtratoClass::vincular(const TCFe* cfe, const TCFeCanc* cfeCanc, TFiscSATExtratoLayOut layout,
                                    QIODevice* stream)
{
    TFiscSAT* sat = FiscSAT();
    if (!cfe && !sat) throw EFiscSATErro(QStringLiteral("Componente FiscSAT não atribuído"));
    m_cfe = cfe ? cfe : &sat->CFe;
    // A cancellation needs both documents, so the second is also looked up in the engine, and
    // passing only the sale without an engine raises the error. Other layouts store what was
    // passed, which is null from the callers below.
    if (layout == TFiscSATExtratoLayOut::lCancelamento) {
        if (!cfeCanc && !sat) throw EFiscSATErro(QStringLiteral("Componente FiscSAT não atribuído"));
        m_cfeCanc = cfeCanc ? cfeCanc : &sat->CFeCanc;
    } else {
        m_cfeCanc = cfeCanc;
    }
    m_layout = layout;
    m_stream = stream;
    // Filled only while empty, so a text set by the program is kept, and so is the one chosen by
    // an earlier job. It needs m_cfe, hence its place after the binding.
    if (MsgAppQRCode.isEmpty()) MsgAppQRCode = MensagemAppQRCode(m_cfe->ide.cUF);
}

// The base operations, with or without a stream, only bind the job and produce no output. A
// descendant calls them first and then reads the documents back through CFe() and CFeCanc().
void TFiscSATExtratoClass::ImprimirExtrato(const TCFe* cfe)
{
    vincular(cfe, nullptr, TFiscSATExtratoLayOut::lCompleto, nullptr);
}

void TFiscSATExtratoClass::ImprimirExtratoResumido(const TCFe* cfe)
{
    vincular(cfe, nullptr, TFiscSATExtratoLayOut::lResumido, nullptr);
}

void TFiscSATExtratoClass::ImprimirExtratoCancelamento(const TCFe* cfe, const TCFeCanc* cfeCanc)
{
    vincular(cfe, cfeCanc, TFiscSATExtratoLayOut::lCancelamento, nullptr);
}

void TFiscSATExtratoClass::ImprimirExtrato(QIODevice& stream, const TCFe* cfe)
{
    vincular(cfe, nullptr, TFiscSATExtratoLayOut::lCompleto, &stream);
}

void TFiscSATExtratoClass::ImprimirExtratoResumido(QIODevice& stream, const TCFe* cfe)
{
    vincular(cfe, nullptr, TFiscSATExtratoLayOut::lResumido, &stream);
}

void TFiscSATExtratoClass::ImprimirExtratoCancelamento(QIODevice& stream, const TCFe* cfe, const TCFeCanc* cfeCanc)
{
    vincular(cfe, cfeCanc, TFiscSATExtratoLayOut::lCancelamento, &stream);
}

namespace SATTexto {

// Pads to nine digits and groups them in threes: 123456 becomes "000123456" and then
// "000.123.456". Dots go in from right to left so that an insertion does not shift the positions
// still to be visited, and stopping above 0 avoids a leading dot.
QString NumeroSerie(int serie)
{
    QString s = Poem_Zeros(serie, 9);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3) s.insert(i, u'.');
    return s;
}

// Gives the bare key for printing and bar codes. The "CFe" prefix is dropped in upper or lower
// case, and an id without it is only trimmed.
QString Chave(const QString& id)
{
    QString c = id.trimmed();
    if (c.startsWith(QLatin1String("CFe"), Qt::CaseInsensitive)) c = c.mid(3);
    return c;
}

// An invalid date gives an empty text, so the receipt shows a blank line instead of a made-up
// date.
QString DataHora(const TDataHoraCFe& d)
{
    return d.Valor().isValid() ? d.Valor().toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss")) : QString();
}

// The length alone decides: 11 digits are formatted as a CPF, 14 as a CNPJ. Nothing is validated,
// and an empty text takes the CPF path, so callers test for empty first.
QString Documento(const QString& cpfCnpj)
{
    const QString d = cpfCnpj.trimmed();
    return d.size() < 12 ? FiscMascaras::FormatarCPF(d) : FiscMascaras::FormatarCNPJ(d);
}

QString Quantidade(double q, const TCasasDecimais& casas)
{
    if (std::fabs(q - std::round(q)) > 1e-9) return FormatFloatBr(q, casas.MaskqCom);
    return QString::number(qint64(std::llround(q)));
}

} // namespace SATTexto

// ------------------------------------------------------------------- the receipt printer

namespace {

// Names, addresses and notes pass through here before being joined to printer tags, so that
// characters in the data are not read as tags. Apply it to the data alone: escaping a string that
// already holds tags would print them as text.
QString E(const QString& s)
{
    return PosTags::EscaparTexto(s);
}

QString documento(const QString& cpfCnpj)
{
    return E(SATTexto::Documento(cpfCnpj));
}

// The lines of one receipt, with the driver's column counts and capabilities.
class TMontagem
{
public:
    // Widths and capabilities are read once, so all sections of a receipt agree on them. This
    // matters most for qrLateral: cabecalho leaves the buyer out when it is set, and chaveEQRCode
    // relies on the same value to print the buyer beside the QR code.
    TMontagem(TFiscSATExtratoESCPOS& o, TFiscPosPrinter& p) : o(o), p(p)
    {
        Wc = p.ColunasFonteCondensada();
        N = p.ColunasFonteNormal;
        Ex = p.ColunasFonteExpandida();
        // Both side-by-side arrangements need the printer's page mode. When the driver lists "mp"
        // as unsupported they fall back to the stacked layout, whatever the options say.
        const bool mp = !p.TagsNaoSuportadas().contains(QStringLiteral("mp"));
        qrLateral = o.ImprimeQRCode && o.ImprimeQRCodeLateral && mp;
        logoLateral = !p.ConfigLogo.IgnorarLogo && o.ImprimeLogoLateral && mp;
        code128c = !p.TagsNaoSuportadas().contains(QStringLiteral("code128c"));
    }

    // Lines in print order. Alignment and font tags carry on to the lines after them, so several
    // sections append bare text that depends on the tag before it; moving or dropping an append
    // can change how the next ones look. An entry may itself contain line breaks.
    QStringList l;
    int Wc, N, Ex;
    bool qrLateral, logoLateral, code128c;

    // Callers vary only the left edge, the height and the width. The side-by-side blocks use a
    // left part ending at 290 and a right part of 325 starting there.
    QString regiao(int esquerda, int altura, int largura) const
    {
        return p.ConfigurarRegiaoModoPagina(esquerda, 0, altura, largura, 0);
    }

    // Empty number, complement and district are left out together with their separators: "Rua A",
    // "10", no complement, "Centro" and "Santos" start as "Rua A, 10 Centro Santos-". The state
    // comes from the receipt's cUF, not from the address. The result is not escaped; the caller
    // does that.
    static QString endereco(const TCFe& c)
    {
        const auto& e = c.Emit.EnderEmit;
        QString r = e.xLgr.trimmed();
        if (!e.nro.trimmed().isEmpty()) r += QStringLiteral(", ") + e.nro.trimmed();
        r += u' ';
        if (!e.xCpl.trimmed().isEmpty()) r += e.xCpl.trimmed() + u' ';
        if (!e.xBairro.trimmed().isEmpty()) r += e.xBairro.trimmed() + u' ';
        r += e.xMun.trimmed() + u'-' + pcnConversao::CUFtoUF(c.ide.cUF) + u' ' + FiscMascaras::FormatarCEP(e.CEP);
        return r;
    }

    // A non-null canc marks a cancellation: the receipt number is then the cancellation's, while
    // issuer and buyer still come from the sale.
    void cabecalho(const TCFe& c, const TCFeCanc* canc)
    {
        const auto& emitente = c.Emit;
        if (logoLateral) {
            QString t;
            if (!emitente.xFant.trimmed().isEmpty()) t += E(emitente.xFant.trimmed()) + u'\n';
            t += E(emitente.xNome) + u'\n' + E(endereco(c));
            // Wrapped before the name is made bold, so the tags take no part in the column count.
            // With 64 condensed columns each half holds 64 / 2 - 2 = 30.
            t = QuebraLinhas(t, Wc / 2 - 2);
            const QString nome = E(emitente.xFant.trimmed().isEmpty() ? emitente.xNome : emitente.xFant.trimmed());
            t = TFiscDFeReport::DestacarTexto(t, nome, QStringLiteral("<n>"));
            const int linhas = int(t.count(u'\n')) + 1;
            // The text decides the height but never below 230, and both regions get the same value
            // so that logo and text share one band.
            const int h = std::max(p.CalcularAlturaTexto(linhas), 230);
            // The optional line feeds push the logo down in step with the text beside it: four
            // lines of text give three feeds.
            l << QStringLiteral("</zera><mp>") + regiao(0, h, 290) +
                     (o.AjusteDeAlturaLogoLateral ? QString(linhas - 1, u'\n') : QString()) + QStringLiteral("</logo>");
            l << regiao(290, h, 325) + QStringLiteral("</ae><c>") + t + QStringLiteral("</mp>");
        } else {
            l << QStringLiteral("</zera></ce></logo>");
            l << QStringLiteral("<n>") + E(emitente.xFant) + QStringLiteral("</n>");
            l << QStringLiteral("<c>") + E(emitente.xNome);
            l << QuebraLinhas(E(endereco(c)), Wc);
        }
        QString registro = QStringLiteral("</ce><c>") + QStringLiteral("CNPJ:") +
                           E(FiscMascaras::FormatarCNPJ(emitente.CNPJ)) + QStringLiteral(" IE:") +
                           E(emitente.IE.trimmed());
        // A municipal registration of "0" counts as not informed, the same as an empty one.
        if (!emitente.IM.trimmed().isEmpty() && emitente.IM.trimmed() != QLatin1String("0"))
            registro += QStringLiteral(" IM:") + E(emitente.IM.trimmed());
        l << registro;
        const bool teste = c.ide.tpAmb == TFiscTipoAmbiente::taHomologacao;
        // In the test environment the real number is replaced by zeros, and the block further down
        // adds the test banner. Otherwise the number is padded to six digits, 123 giving "000123".
        const QString numero = teste ? QStringLiteral("000000") : Poem_Zeros(canc ? canc->ide.nCFe : c.ide.nCFe, 6);
        l << QStringLiteral("</ce><c><n>EXTRATO No. <e>") + numero + QStringLiteral("</e>") +
                 QStringLiteral(" do CUPOM FISCAL ELETRÔNICO - SAT</n>");
        if (canc) {
            l << QStringLiteral("</ce></fn><n>CANCELAMENTO</n>");
            l << QStringLiteral("<c><n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>");
        }
        if (teste) {
            l << QStringLiteral("</ce></fn>") << QStringLiteral(" = T E S T E =") << QStringLiteral(" ");
            for (int i = 0; i < 3; ++i) l << QString(N, u'>');
            l << QStringLiteral(" ");
        }
        // With the QR code at the side, the buyer is printed next to it by chaveEQRCode; going on
        // here would print the buyer twice.
        if (qrLateral) return;
        const QString doc = c.Dest.CNPJCPF.trimmed();
        // Records whether a buyer line was written, so that the closing rule does not appear under
        // an empty block. A cancellation gets no closing rule here.
        bool algum = false;
        if (o.ImprimeCPFNaoInformado || !doc.isEmpty()) {
            l << QStringLiteral("</ae><c></linha_simples>");
            l << QStringLiteral("CPF/CNPJ do Consumidor: ") +
                     (doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : documento(doc));
            algum = true;
        }
        if (!c.Dest.xNome.trimmed().isEmpty()) {
            l << QStringLiteral("Razão Social/Nome: ") + E(c.Dest.xNome);
            algum = true;
        }
        if (algum && !canc) l << QStringLiteral("</linha_simples>");
    }

    void itens(const TCFe& c)
    {
        l << QStringLiteral("</ae><c>") +
                 PadSpace(QStringLiteral("#|COD|DESC|QTD|UN|VL UN R$|(VL TR R$)*|VL ITEM R$"), Wc);
        l << QStringLiteral("</linha_simples>");
        for (int i = 0; i < c.Det.Count(); ++i) {
            const CFeSAT::TDetCollectionItem& d = c.Det[i];
            const CFeSAT::TProd& pr = d.Prod;
            const QString n = Poem_Zeros(d.nItem, 3);
            // The EAN replaces the product code only when the option is on and the item has one,
            // so an item without EAN still shows its own code.
            const QString codigo =
                E(o.ImprimeCodigoEan && !pr.cEAN.trimmed().isEmpty() ? pr.cEAN.trimmed() : pr.cProd.trimmed());
            const QString desc = E(pr.xProd.trimmed());
            const QString qtd = SATTexto::Quantidade(pr.qCom, o.CasasDecimais);
            const QString un = E(pr.uCom.trimmed());
            // Fuel always gets three decimals in the unit price, regardless of the configured
            // mask.
            const QString preco =
                FormatFloatBr(pr.vUnCom, pr.EhCombustivel ? QStringLiteral(",0.000") : o.CasasDecimais.MaskvUnCom);
            // An item without tax still contributes one blank, which keeps the price and the total
            // apart in the one-line form.
            const QString trib = d.Imposto.vItem12741 > Currency()
                                     ? QStringLiteral(" (") + FormatFloatBr(d.Imposto.vItem12741) + QStringLiteral(") ")
                                     : QStringLiteral(" ");
            const QString total = FormatFloatBr(pr.vProd);
            if (o.ImprimeEmUmaLinha) {
                const QString antes = n + u' ' + codigo + u' ';
                const QString depois = u' ' + qtd + u' ' + un + QStringLiteral(" X ") + preco + trib + total;
                // The description gets the columns left by the fixed parts: at 64 columns, with 18
                // before and 30 after, it has 16. The floor at 0 avoids a negative width when the
                // fixed parts alone fill the line.
                const int espaco = std::max(0, Wc - int(antes.size() + depois.size()));
                l << QStringLiteral("</ae><c>") + antes + PadRight(desc, espaco) + depois;
            } else {
                l << QStringLiteral("</ae><c>") + n + u' ' + codigo + u' ' + desc;
                // Below 48 columns the parts are simply spread over the line. From 48 on, fixed
                // widths align the items under each other: 15 + 1 + 6 + 3 + 13 = 38 columns before
                // the bar, with tax and total pushed to the right edge.
                const QString segunda = Wc < 48 ? qtd + u'|' + un + QStringLiteral(" X ") + preco + u'|' + trib + total
                                                : PadRight(qtd, 15) + u' ' + PadRight(un, 6) + QStringLiteral(" X ") +
                                                      PadRight(preco, 13) + u'|' + trib + total;
                l << QStringLiteral("</ae><c>") + PadSpace(segunda, Wc);
            }
            // Collected first, because the blank separator line is wanted only when the item has
            // adjustments and another item follows. The sign comes from the mask, the amounts
            // being stored positive: a discount of 3.50 prints as -3,50.
            QStringList ajustes;
            if (o.ImprimeDescAcrescItem) {
                if (pr.vDesc > Currency())
                    ajustes << QStringLiteral("desconto sobre item|") +
                                   FormatFloatBr(pr.vDesc, QStringLiteral("-,0.00"));
                if (pr.vOutro > Currency())
                    ajustes << QStringLiteral("acréscimo sobre item|") +
                                   FormatFloatBr(pr.vOutro, QStringLiteral("+,0.00"));
                if (pr.vRatDesc > Currency())
                    ajustes << QStringLiteral("rateio de desconto sobre subtotal|") +
                                   FormatFloatBr(pr.vRatDesc, QStringLiteral("-,0.00"));
                if (pr.vRatAcr > Currency())
                    ajustes << QStringLiteral("rateio de acréscimo sobre subtotal|") +
                                   FormatFloatBr(pr.vRatAcr, QStringLiteral("+,0.00"));
            }
            // The ISSQN lines do not depend on ImprimeDescAcrescItem: a deduction above zero
            // always brings its two lines.
            if (d.Imposto.ISSQN.vDeducISSQN > Currency()) {
                ajustes << QStringLiteral("dedução para ISSQN|") +
                               FormatFloatBr(d.Imposto.ISSQN.vDeducISSQN, QStringLiteral("-,0.00"));
                ajustes << QStringLiteral("base de cálculo ISSQN|") + FormatFloatBr(d.Imposto.ISSQN.vBC);
            }
            for (const QString& a : ajustes) l << QStringLiteral("</ae><c>") + PadSpace(a, Wc);
            if (!ajustes.isEmpty() && i < c.Det.Count() - 1) l << QStringLiteral(" ");
        }
    }

    // A cancellation shows just the total, with no breakdown.
    void totais(const TCFe& c, bool cancelamento)
    {
        const CFeSAT::TTotal& t = c.Total;
        if (cancelamento) {
            l << QStringLiteral("</ae></fn><n>TOTAL R$</n> ") + FormatFloatBr(t.vCFe);
            return;
        }
        l << QStringLiteral("</ae><c> ");
        // Surcharges and discounts on items are netted into one figure: 2.00 of surcharge and 5.00
        // of discount give -3.00, printed as 3,00 with the minus mask. If they cancel out, the
        // line is omitted.
        const Currency d = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
        // The gross total appears only when some adjustment explains its difference from the final
        // total; otherwise it would just repeat it.
        if (!d.isZero() || !t.DescAcrEntr.vDescSubtot.isZero() || !t.DescAcrEntr.vAcresSubtot.isZero())
            l << PadSpace(QStringLiteral("Total Bruto de Itens|") + FormatFloatBr(t.ICMSTot.vProd), Wc);
        if (!d.isZero())
            l << PadSpace(
                QStringLiteral("Total de descontos/acréscimos sobre item|") +
                    FormatFloatBr(d.abs(), d < Currency() ? QStringLiteral("-,0.00") : QStringLiteral("+,0.00")),
                Wc);
        if (t.DescAcrEntr.vDescSubtot > Currency())
            l << PadSpace(QStringLiteral("Desconto sobre subtotal|") +
                              FormatFloatBr(t.DescAcrEntr.vDescSubtot, QStringLiteral("-,0.00")),
                          Wc);
        if (t.DescAcrEntr.vAcresSubtot > Currency())
            l << PadSpace(QStringLiteral("Acréscimo sobre subtotal|") +
                              FormatFloatBr(t.DescAcrEntr.vAcresSubtot, QStringLiteral("+,0.00")),
                          Wc);
        // Expanded characters are wider, so the line is spread over Ex columns; using N or Wc here
        // would overflow the paper.
        l << QStringLiteral("</ae></fn><e>") + PadSpace(QStringLiteral("TOTAL R$|") + FormatFloatBr(t.vCFe), Ex) +
                 QStringLiteral("</e>");
    }

    // The leading tag returns to the normal font, which is why these lines are spread over N
    // columns and not Wc. Change is printed only when above zero.
    void pagamentos(const TCFe& c)
    {
        l << QStringLiteral("</ae></fn> ");
        for (int i = 0; i < c.Pagto.Count(); ++i)
            l << PadSpace(pcnConversao::CodigoMPToDescricao(c.Pagto[i].cMP) + u'|' + FormatFloatBr(c.Pagto[i].vMP), N);
        if (c.Pagto.vTroco > Currency()) l << PadSpace(QStringLiteral("Troco R$|") + FormatFloatBr(c.Pagto.vTroco), N);
    }

    // The document-level list holds the notes of every layout (the reader copies those of the
    // older layout's infAdic there too): the same list opens the block and fills it.
    void observacoesFisco(const TCFe& c)
    {
        const bool simples = c.Emit.cRegTrib == TRegTrib::RTSimplesNacional;
        // The Simples Nacional notice opens the block by itself, even when the receipt carries no
        // notes.
        if (c.obsFisco.Count() == 0 && !simples) return;
        l << QStringLiteral("</ae><c> ");
        if (simples) l << QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
        for (int i = 0; i < c.obsFisco.Count(); ++i) l << E(c.obsFisco[i].xCampo + u'-' + c.obsFisco[i].xTexto);
    }

    void entrega(const TCFe& c)
    {
        const CFeSAT::TEntrega& e = c.Entrega;
        // The state alone does not count as a delivery address; at least one of the five fields
        // tested must have content.
        if ((e.xLgr + e.nro + e.xCpl + e.xBairro + e.xMun).trimmed().isEmpty()) return;
        QString t = QStringLiteral("ENDEREÇO DE ENTREGA:") + u' ' + E(e.xLgr.trimmed()) + u' ';
        if (!e.nro.trimmed().isEmpty()) t += QStringLiteral(", ") + E(e.nro.trimmed());
        t += u' ';
        if (!e.xCpl.trimmed().isEmpty()) t += E(e.xCpl.trimmed()) + u' ';
        if (!e.xBairro.trimmed().isEmpty()) t += E(e.xBairro.trimmed()) + u' ';
        t += E(e.xMun.trimmed()) + u'-' + E(e.UF.trimmed());
        // The heading is made bold after wrapping, so its tags do not disturb the line breaks.
        t = TFiscDFeReport::DestacarTexto(QuebraLinhas(t, Wc), QStringLiteral("ENDEREÇO DE ENTREGA:"),
                                          QStringLiteral("<n>"));
        l << QStringLiteral("</ae><c> ") << t;
    }

    void observacoesContribuinte(const TCFe& c, bool completo)
    {
        const QString infCpl = c.InfAdic.infCpl.trimmed();
        const Currency tributos = c.Total.vCFeLei12741;
        // Nothing is printed, not even the title, unless there is a note or a tax amount that the
        // options allow to be shown.
        if (infCpl.isEmpty() && (!o.ImprimeMsgOlhoNoImposto || tributos.isZero())) return;
        l << QStringLiteral("</ae></fn> ") << QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE");
        // A semicolon in the note is a line break; each resulting piece is then wrapped to the
        // condensed width.
        if (!infCpl.isEmpty()) l << QStringLiteral("<c>") + QuebraLinhas(E(QString(infCpl).replace(u';', u'\n')), Wc);
        // Explains the starred column of the item list, so it needs the complete layout. With the
        // QR code at the side, chaveEQRCode puts this legend in the side text.
        if (completo && !qrLateral) l << QStringLiteral("<c>*Valor aproximado dos tributos do item");
        if (o.ImprimeMsgOlhoNoImposto && tributos > Currency()) {
            // The amount is spread on the printed width (its bold tags take no column) and goes
            // to a line of its own when label and amount do not fit one: never cut.
            const QString rotulo = QStringLiteral("Valor aproximado dos tributos deste cupom R$");
            const QString valor = FormatFloatBr(tributos);
            const QString negrito = QStringLiteral("<n>") + valor + QStringLiteral("</n>");
            // The label takes 44 columns. With the value 12,34 the line needs 44 + 1 + 5 = 50,
            // which fits in 64 columns but not in 48; there the value goes below, after 43 blanks.
            if (rotulo.size() + 1 + valor.size() <= Wc) {
                // The value ends the padded line, so cutting its length off and appending the bold
                // copy keeps the printed width unchanged.
                const QString linha = PadSpace(rotulo + u'|' + valor, Wc);
                l << QStringLiteral("<c>") + linha.left(linha.size() - valor.size()) + negrito;
            } else {
                l << QStringLiteral("<c>") + rotulo;
                l << QStringLiteral("<c>") + QString(std::max<qsizetype>(0, Wc - valor.size()), u' ') + negrito;
            }
            l << QStringLiteral("(conforme Lei Fed. 12.741/2012)");
        }
    }

    QString qrTags(const QString& conteudo) const
    {
        return QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>") + E(conteudo) +
               QStringLiteral("</qrcode>");
    }

    // The split form cuts the 44-digit key into two bars of 22. An even half matters for Code 128
    // C, which encodes digits in pairs.
    void barras(const QString& chave, bool umaLinha)
    {
        const QString s = code128c ? QStringLiteral("code128c") : QStringLiteral("code128");
        auto barra = [&s](const QString& d) { return u'<' + s + u'>' + E(d) + QStringLiteral("</") + s + u'>'; };
        if (umaLinha) {
            l << barra(chave);
        } else {
            l << barra(chave.left(22)) << barra(chave.mid(22, 22));
        }
    }

    // Prints the QR code on the left and the text on the right within one page-mode block, opened
    // by the first line and closed by the second; the two must stay together.
    void qrLateralCom(const QString& conteudo, QString texto)
    {
        texto = QuebraLinhas(texto, Wc / 2 - 2);
        // These labels must match, letter for letter, the ones chaveEQRCode and cancelamento write
        // into the text, or they will not be found and made bold.
        for (const char* rotulo : {"Consumidor:", "No.Série do SAT:"})
            texto = TFiscDFeReport::DestacarTexto(texto, QString::fromUtf8(rotulo), QStringLiteral("<n>"));
        const int hQ = p.CalcularAlturaQRCodeAlfaNumM(conteudo);
        const int h = std::max(p.CalcularAlturaTexto(int(texto.count(u'\n')) + 1), hQ);
        // Moves the QR code towards the middle of the left part: a height of 200 gives (290 - 100)
        // / 2 = 95. A code taller than 580 would give a negative edge, hence the floor at 0.
        const int esquerda = std::max(0, 290 - hQ / 2) / 2;
        l << QStringLiteral("<mp>") + regiao(esquerda, h, 290 - esquerda) + qrTags(conteudo);
        l << regiao(290, h, 325) + QStringLiteral("</ce><c>") + texto + QStringLiteral("</mp>");
    }

    // Identifies the sale by serial number, date, key, bar code and QR code. It also runs in a
    // cancellation, where cancelamento follows with the same data of the cancelling document.
    void chaveEQRCode(const TCFe& c, bool cancelamento, bool completo)
    {
        const QString chave = Chave(c.infCFe.ID);
        const QString serie = SATTexto::NumeroSerie(c.ide.nserieSAT);
        const QString quando = DataHora(c.ide.Emissao);
        if (qrLateral) {
            l << QStringLiteral(" ");
        } else {
            if (!cancelamento) l << QStringLiteral("</fn></linha_simples>");
            l << QStringLiteral("</ce></fn>SAT No. <n>") + serie + QStringLiteral("</n>");
            l << quando;
        }
        // Three attempts to fit the key: formatted, then as bare digits, then in two halves. At 42
        // columns even the 44 bare digits are too wide, so they print as 22 and 22.
        QString texto = FiscMascaras::FormatarChaveAcesso(chave);
        if (texto.size() > Wc) texto = chave;
        if (texto.size() > Wc)
            l << E(chave.left(22)) << E(chave.mid(22, 22));
        else
            l << QStringLiteral("</ce><c>") + E(texto);
        // In automatic mode a single bar needs the compact code and N - 2 >= 44 for a full key: 48
        // columns get one bar, 42 get two. An explicit yes skips both tests.
        const bool uma = o.ImprimeChaveEmUmaLinha == TAutoSimNao::rSim ||
                         (o.ImprimeChaveEmUmaLinha == TAutoSimNao::rAuto && code128c && N - 2 >= chave.size());
        barras(chave, uma);
        if (!o.ImprimeQRCode) return;
        const QString conteudo = SATTexto::ConteudoQRCode(c);
        if (qrLateral) {
            QString t;
            const QString doc = c.Dest.CNPJCPF.trimmed();
            QString nome = E(c.Dest.xNome.trimmed());
            if (nome.isEmpty() && doc.isEmpty() && o.ImprimeCPFNaoInformado) nome = QStringLiteral("NÃO IDENTIFICADO");
            // The buyer line is dropped when there is neither document nor name, and the dash is
            // written only between the two. The text for an unidentified buyer stands in as the
            // name, so it takes the same path.
            if (!doc.isEmpty() || !nome.isEmpty())
                t += QStringLiteral("Consumidor:") + u' ' + (doc.isEmpty() ? QString() : documento(doc)) +
                     (!doc.isEmpty() && !nome.isEmpty() ? QStringLiteral(" - ") : QString()) + nome + u'\n';
            t += QStringLiteral("No.Série do SAT:") + serie + u'\n' + quando + u'\n';
            if (!o.MsgAppQRCode.isEmpty()) t += u'\n' + E(o.MsgAppQRCode) + u'\n';
            if (completo && o.ImprimeMsgOlhoNoImposto) t += QStringLiteral("\n*Valor aproximado dos tributos do item");
            qrLateralCom(conteudo, t);
        } else {
            l << qrTags(conteudo);
            // In a cancellation the stacked layout leaves the message to cancelamento, after the
            // second QR code, so that it is printed once.
            if (!cancelamento && !o.MsgAppQRCode.isEmpty())
                l << QStringLiteral("</ce><c>") + QuebraLinhas(E(o.MsgAppQRCode), Wc);
        }
    }

    // Covers the cancelling document and comes after chaveEQRCode has printed the cancelled sale.
    // With the QR code at the side, serial number and date move into the side text.
    void cancelamento(const TCFeCanc& k)
    {
        l << QStringLiteral("</fn></linha_simples>");
        l << QStringLiteral("</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>");
        const QString serie = SATTexto::NumeroSerie(k.ide.nserieSAT);
        const QString quando = DataHora(k.ide.Emissao);
        if (!qrLateral) {
            l << QStringLiteral("SAT No. <n>") + serie + QStringLiteral("</n>");
            l << quando;
        }
        const QString chave = Chave(k.infCFe.ID);
        QString texto = FiscMascaras::FormatarChaveAcesso(chave);
        if (texto.size() > Wc) texto = chave;
        l << QStringLiteral("<c>") + E(texto);
        const bool uma = o.ImprimeChaveEmUmaLinha == TAutoSimNao::rSim ||
                         (o.ImprimeChaveEmUmaLinha == TAutoSimNao::rAuto && code128c);
        barras(chave, uma);
        if (!o.ImprimeQRCode) return;
        const QString conteudo = SATTexto::ConteudoQRCode(k);
        if (qrLateral) {
            qrLateralCom(conteudo, QStringLiteral("No.Série do SAT:") + serie + u'\n' + quando);
        } else {
            l << qrTags(conteudo);
            if (!o.MsgAppQRCode.isEmpty()) l << QStringLiteral("</ce><c>") + QuebraLinhas(E(o.MsgAppQRCode), Wc);
        }
    }

    void rodape()
    {
        const QString sistema = o.Sistema.trimmed();
        // The rule and the credit line appear when either text is set, with the dash only when
        // both are.
        if (!sistema.isEmpty() || !o.Site.isEmpty()) {
            l << QStringLiteral("</linha_simples>");
            l << QStringLiteral("</ce><c>") +
                     QuebraLinhas(E(sistema +
                                    (!sistema.isEmpty() && !o.Site.isEmpty() ? QStringLiteral(" - ") : QString()) +
                                    o.Site),
                                  Wc);
        }
        // A printer that does not cut the paper feeds lines instead, so the end of the receipt
        // clears the mechanism. The reset comes last, after the formatting used by the sections.
        l << (p.CortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
        l << QStringLiteral("</reset>");
    }

private:
    // Both are references to objects owned elsewhere, so an instance should not outlive the call
    // that builds the receipt.
    TFiscSATExtratoESCPOS& o;
    TFiscPosPrinter& p;
};

} // namespace

TFiscSATExtratoESCPOS::TFiscSATExtratoESCPOS() = default;

// Unlinks from the printer, which would otherwise keep a pointer to a destroyed object.
TFiscSATExtratoESCPOS::~TFiscSATExtratoESCPOS()
{
    SetPosPrinter(nullptr);
}

// Keeps both ends of the link in step: the old printer is told to forget this object before the
// new one learns of it. Setting the same printer again does nothing, so it is not registered
// twice.
void TFiscSATExtratoESCPOS::SetPosPrinter(TFiscPosPrinter* p)
{
    if (m_posPrinter == p) return;
    if (m_posPrinter) m_posPrinter->Desligar(this);
    m_posPrinter = p;
    if (p) p->Ligar(this);
}

// Notification from a printer that is letting go: only the pointer is cleared, with no call back
// to it. A notice from a printer other than the current one is ignored.
void TFiscSATExtratoESCPOS::PosPrinterLiberado(TFiscPosPrinter* impressora)
{
    if (m_posPrinter == impressora) m_posPrinter = nullptr;
}

// Single access point to the printer for building and printing; a missing printer becomes an error
// message here instead of a null dereference.
TFiscPosPrinter& TFiscSATExtratoESCPOS::pp() const
{
    if (!m_posPrinter) throw EFiscSATErro(QStringLiteral("Componente PosPrinter não associado"));
    return *m_posPrinter;
}

// Builds the lines without sending them. The short form skips the items and, with them, the legend
// of their tax column. MsgAppQRCode is used as it stands, so the caller must have had it filled in
// before.
QStringList TFiscSATExtratoESCPOS::MontarExtrato(const TCFe& cfe, bool resumido)
{
    TMontagem m(*this, pp());
    m.cabecalho(cfe, nullptr);
    if (!resumido) m.itens(cfe);
    m.totais(cfe, false);
    m.pagamentos(cfe);
    m.observacoesFisco(cfe);
    m.entrega(cfe);
    m.observacoesContribuinte(cfe, !resumido);
    m.chaveEQRCode(cfe, false, !resumido);
    m.rodape();
    return m.l;
}

// The cancelled sale comes first, with its total, key and codes, and the cancelling document after
// it. Payments, notes and delivery address are not part of this layout.
QStringList TFiscSATExtratoESCPOS::MontarCancelamento(const TCFe& cfe, const TCFeCanc& canc)
{
    TMontagem m(*this, pp());
    m.cabecalho(cfe, &canc);
    m.totais(cfe, true);
    m.chaveEQRCode(cfe, true, false);
    m.cancelamento(canc);
    m.rodape();
    return m.l;
}

// Lines are appended to what the buffer already holds. Copies are left to the printer through
// NumCopias(), so the receipt is built once.
void TFiscSATExtratoESCPOS::imprimir(const QStringList& linhas)
{
    TFiscPosPrinter& p = pp();
    p.Buffer << linhas;
    p.Imprimir(QString(), false, true, true, NumCopias());
}

// Binding comes first: it can fail before the printer is activated, and it supplies the document
// that CFe() returns. The other two operations follow the same order.
void TFiscSATExtratoESCPOS::ImprimirExtrato(const TCFe* cfe)
{
    TFiscSATExtratoClass::ImprimirExtrato(cfe);
    pp().Ativar();
    imprimir(MontarExtrato(*CFe(), false));
}

void TFiscSATExtratoESCPOS::ImprimirExtratoResumido(const TCFe* cfe)
{
    TFiscSATExtratoClass::ImprimirExtratoResumido(cfe);
    pp().Ativar();
    imprimir(MontarExtrato(*CFe(), true));
}

void TFiscSATExtratoESCPOS::ImprimirExtratoCancelamento(const TCFe* cfe, const TCFeCanc* cfeCanc)
{
    TFiscSATExtratoClass::ImprimirExtratoCancelamento(cfe, cfeCanc);
    pp().Ativar();
    imprimir(MontarCancelamento(*CFe(), *CFeCanc()));
}

namespace {
// Shared by the three stream overloads, which refuse before binding anything or touching the
// stream.
[[noreturn]] void semStream()
{
    throw EFiscSATErro(QStringLiteral("Este componente de impressão não da suporte a impressão em Stream"));
}
} // namespace

void TFiscSATExtratoESCPOS::ImprimirExtrato(QIODevice&, const TCFe*)
{
    semStream();
}

void TFiscSATExtratoESCPOS::ImprimirExtratoResumido(QIODevice&, const TCFe*)
{
    semStream();
}

void TFiscSATExtratoESCPOS::ImprimirExtratoCancelamento(QIODevice&, const TCFe*, const TCFeCanc*)
{
    semStream();
}

// Returns the complete receipt as plain text, printing nothing. It resolves the document itself
// without vincular, so the bound job stays as it was; an empty key is treated as no receipt
// loaded.
QString TFiscSATExtratoESCPOS::GerarImpressaoFiscalMFe(const TCFe* cfe)
{
    const TCFe* c = cfe ? cfe : (FiscSAT() ? &FiscSAT()->CFe : nullptr);
    if (!c || Chave(c->infCFe.ID).isEmpty()) throw EFiscSATErro(QStringLiteral("Nenhum CFe carregado na memória"));
    TFiscPosPrinter& p = pp();
    // Restores the QR code option and empties the printer's buffer on every way out, including an
    // exception while building. Lines already waiting in that buffer are dropped too. The old
    // option value is captured here, so this must stay above the line that changes it.
    struct Volta
    {
        TFiscSATExtratoESCPOS& o;
        TFiscPosPrinter& p;
        bool qr;
        ~Volta()
        {
            o.ImprimeQRCode = qr;
            p.Buffer.clear();
        }
    } volta{*this, p, ImprimeQRCode};
    // Also switches off the side-by-side QR code, since TMontagem derives it from this option;
    // buyer and serial number then come out in the stacked sections and remain in the text.
    ImprimeQRCode = false;
    if (MsgAppQRCode.isEmpty()) MsgAppQRCode = MensagemAppQRCode(c->ide.cUF);
    return PosTags::RemoverTags(MontarExtrato(*c, false).join(u'\n'));
}
