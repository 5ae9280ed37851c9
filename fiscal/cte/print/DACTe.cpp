/*
 * Turns a loaded CT-e into printable pages. Preparar builds a local report, montar adds a header
 * band, a detail band and the shared footer, and the BeforePrint handler of each band draws its
 * content from the document. The drawing runs from the top down: a block is placed at `y` and the
 * next one starts below it, so the order of the calls is the order on paper. EhOS() decides the
 * title, one header cell and the whole detail body. GerarPDF and Imprimir both go through
 * Preparar, so file and paper get the same pages.
 */
#include "fiscal/cte/print/DACTe.h"

#include "fiscal/cte/print/MontagemDACTe.h"

#include "common/base/FiscException.h"
#include "common/base/FiscMascaras.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/print/FiscDFeReport.h"
#include "fiscal/print/RLMontagem.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "fiscal/print/relatorio/RLFonte.h"
#include "fiscal/print/relatorio/RLRelatorio.h"

#include <QDir>
#include <QFileInfo>

using namespace RLMontagem;
using MontagemDACTe::campo;
using MontagemDACTe::fonte;

namespace TDACTe {

namespace {

// Money as printed: grouped thousands and the decimal comma.
QString dinheiro(const Currency& c, int casas = 2)
{
    // Only `casas` == 4 selects four decimals, used for quantities; any other value prints two.
    // With 1234.5 the result is 1.234,50, or 1.234,5000 with four.
    return FiscTextoRelatorio::FormatFloatBr(c.toDouble(), casas == 4 ? QStringLiteral(",0.0000") : QStringLiteral(",0.00"));
}

QString documento(const QString& d)
{
    return FiscMascaras::FormatarCNPJouCPF(d);
}

// Each optional part brings its own separator, so an empty one leaves no stray comma or dash:
// street, number and district alone give "RUA A, 10 - CENTRO".
QString endereco(const TEnderecoCTe& e)
{
    QString r = e.xLgr;
    if (!e.nro.isEmpty()) r += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty()) r += QStringLiteral(" ") + e.xCpl;
    if (!e.xBairro.isEmpty()) r += QStringLiteral(" - ") + e.xBairro;
    return r;
}

// City and state are joined unconditionally; only the CEP, with its label, drops out when empty.
QString cidade(const TEnderecoCTe& e)
{
    QString r = e.xMun + QStringLiteral(" - ") + e.UF;
    if (!e.CEP.isEmpty()) r += QStringLiteral("  CEP ") + FiscMascaras::FormatarCEP(e.CEP);
    return r;
}

// The block of one party: its role, name, document, registration, address and city.
double parte(TRLBanda& b, double x, double y, double w, const QString& papel, const TParteCTe& p)
{
    const TRLFonte fr = fonte(7, true), fv = fonte(8);
    // The frame is 62 high whatever the text, since each line sits at a fixed offset. Callers in
    // this file advance by 66 themselves, which leaves a gap of 4 under it.
    Quadro(b, x, y, w, 62);
    Rotulo(b, papel, x + 3, y + 1, w - 6, fr);
    Rotulo(b, p.xNome, x + 3, y + 12, w - 6, fonte(9, true));
    Rotulo(b, QStringLiteral("CNPJ/CPF: ") + documento(p.CNPJCPF) + QStringLiteral("   IE: ") + p.IE, x + 3, y + 25, w - 6, fv);
    Rotulo(b, endereco(p.ender), x + 3, y + 36, w - 6, fv);
    Rotulo(b, cidade(p.ender), x + 3, y + 47, w - 6, fv);
    return y + 62;
}

// Codes other than 1 and 3 print as NORMAL, so a new type needs its own case here or it passes for
// a normal one.
QString tipoCTe(int t)
{
    switch (t) {
    case 1: return QStringLiteral("COMPLEMENTO");
    case 3: return QStringLiteral("SUBSTITUTO");
    default: return QStringLiteral("NORMAL");
    }
}

// Printed only for the road CT-e; the OS header shows tipoServico in the same cell, and its taker
// gets a full block in the body.
QString tomador(const TCTe& c)
{
    switch (c.ide.toma) {
    case 0: return QStringLiteral("REMETENTE");
    case 1: return QStringLiteral("EXPEDIDOR");
    case 2: return QStringLiteral("RECEBEDOR");
    case 3: return QStringLiteral("DESTINATÁRIO");
    default: return QStringLiteral("OUTROS");
    }
}

QString tipoServico(int t)
{
    switch (t) {
    case 6: return QStringLiteral("TRANSP. PESSOAS");
    case 7: return QStringLiteral("TRANSP. VALORES");
    case 8: return QStringLiteral("EXCESSO BAGAGEM");
    // An unlisted code is printed as its number, so the cell still shows what the document holds.
    default: return QString::number(t);
    }
}

// The values of the service and the ICMS, from `y`; the new height.
double valores(TRLBanda& b, double W, double y, const TCTe& c)
{
    Rotulo(b, QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DO SERVIÇO"), 0, y, W, fonte(8, true));
    y += 13;
    const double w4 = W / 4;
    int k = 0;
    for (const TCompCTe& comp : c.vPrest.Comp) {
        // Components fill the left half two to a row: k % 2 picks the column and k / 2 the row.
        // The third one (k = 2) lands in column 0, 24 below the first.
        campo(b, (k % 2) * w4, y + (k / 2) * 24, w4, 24, comp.xNome, dinheiro(comp.vComp), Qt::AlignRight);
        ++k;
    }
    // Rounds up to whole rows: three components give (3 + 1) / 2 = 2 rows, 48 high. With no
    // components the minimum of one row keeps room for the two totals drawn beside them.
    const double alturaComp = std::max(1, (k + 1) / 2) * 24;
    campo(b, 2 * w4, y, w4, 24, QStringLiteral("VALOR TOTAL DO SERVIÇO"), dinheiro(c.vPrest.vTPrest), Qt::AlignRight);
    campo(b, 3 * w4, y, w4, 24, QStringLiteral("VALOR A RECEBER"), dinheiro(c.vPrest.vRec), Qt::AlignRight);
    y += std::max(alturaComp, 24.0) + 4;
    const TICMSCTe& i = c.imp.ICMS;
    const double w5 = W / 5;
    // The SN flag overrides the stored CST. This cell takes two fifths of the width and the three
    // amounts one fifth each, which fills the row.
    campo(b, 0, y, w5 * 2, 28, QStringLiteral("SITUAÇÃO TRIBUTÁRIA"), QStringLiteral("CST ") + (i.SN ? QStringLiteral("90 - SIMPLES NACIONAL") : i.CST));
    campo(b, 2 * w5, y, w5, 28, QStringLiteral("BASE DE CÁLCULO"), dinheiro(i.vBC), Qt::AlignRight);
    campo(b, 3 * w5, y, w5, 28, QStringLiteral("ALÍQ. ICMS"), dinheiro(i.pICMS), Qt::AlignRight);
    campo(b, 4 * w5, y, w5, 28, QStringLiteral("VALOR ICMS"), dinheiro(i.vICMS), Qt::AlignRight);
    return y + 32;
}

// A titled box of free text from `y`; the new height.
double quadroTexto(TRLBanda& b, double W, double y, const QString& titulo, const QString& texto, double minimo)
{
    Rotulo(b, titulo, 0, y, W, fonte(8, true));
    y += 13;
    // The text is set before its frame because the height is known only from where the last line
    // ends. With y = 100, a base of 150 and a minimum of 40, the frame is 150 - 100 + 4 = 54 high
    // and the next block starts at 158.
    const double base = Memo(b, texto, 4, y + 2, W - 8, fonte(8)).Base();
    Quadro(b, 0, y, W, std::max(minimo, base - y + 4));
    return y + std::max(minimo, base - y + 4) + 4;
}

// The remarks of the taxpayer and of the tax authority.
QString observacoes(const TCTe& c)
{
    QString obs = c.xObs;
    // The line break goes in only when something already precedes it, so an empty xObs doesn't
    // leave a blank first line.
    for (const TObsFiscoCTe& o : c.ObsFisco) obs += (obs.isEmpty() ? QString() : QStringLiteral("\n")) + o.xTexto;
    return obs;
}

// The body of a CT-e OS: the taker, the service, the vehicle and the charter's registration,
// the values, the ICMS and the remarks.
void corpoOS(TRLBanda& b, double W, double y, const TCTe& c)
{
    parte(b, 0, y, W, QStringLiteral("TOMADOR DO SERVIÇO"), c.toma);
    // 62 for the party's frame plus a gap of 4.
    y += 66;
    const double w4 = W / 4;
    campo(b, 0, y, w4 * 3, 28, QStringLiteral("DESCRIÇÃO DO SERVIÇO PRESTADO"), c.infServico.xDescServ);
    campo(b, w4 * 3, y, w4, 28, QStringLiteral("QUANTIDADE"), dinheiro(c.infServico.qCarga, 4), Qt::AlignRight);
    y += 32;
    const double w5 = W / 5;
    campo(b, 0, y, w5, 28, QStringLiteral("PLACA DO VEÍCULO"), c.rodoOS.placa);
    campo(b, w5, y, w5 * 0.6, 28, QStringLiteral("UF"), c.rodoOS.UF);
    // The cells before the last take 1 + 0.6 + 1.2 = 2.8 fifths; the last one gets the remainder,
    // so the row ends exactly at W.
    campo(b, w5 * 1.6, y, w5 * 1.2, 28, QStringLiteral("RENAVAM"), c.rodoOS.RENAVAM);
    // One cell serves both registrations, and its label changes with the value. TAF wins when both
    // are filled; the state registration is shown only without it, even if empty.
    if (!c.rodoOS.TAF.isEmpty())
        campo(b, w5 * 2.8, y, W - w5 * 2.8, 28, QStringLiteral("TERMO DE AUTORIZAÇÃO DE FRETAMENTO (TAF)"), c.rodoOS.TAF);
    else
        campo(b, w5 * 2.8, y, W - w5 * 2.8, 28, QStringLiteral("Nº DO REGISTRO ESTADUAL"), c.rodoOS.NroRegEstadual);
    y += 32;
    y = valores(b, W, y, c);
    if (!c.imp.vTotTrib.isZero() || !c.imp.infAdFisco.isEmpty())
        y = quadroTexto(b, W, y, QStringLiteral("INFORMAÇÕES ADICIONAIS DE INTERESSE DO FISCO"), c.imp.infAdFisco, 24);
    y = quadroTexto(b, W, y, QStringLiteral("OBSERVAÇÕES"), observacoes(c), 40);
    // The band doesn't grow by itself, so its height must be set here; the calling handler returns
    // right after this function.
    b.Altura = y;
}

// Only registers bands and handlers. The handlers hold references to `r` and `c`, so both must
// outlive the building of the pages.
void montar(TRLRelatorio& r, const TCTe& c, const QString& sistema)
{
    // Taken once and captured by value below: a reference to this local would dangle once montar
    // has returned.
    const QString chave = c.Chave();
    const bool homologacao = c.ide.tpAmb == TFiscTipoAmbiente::taHomologacao;

    TRLBanda& cab = r.AdicionarBanda(TRLTipoBanda::Cabecalho, QStringLiteral("rlbCabecalho"));
    cab.CrescerAuto = false;
    cab.BeforePrint = [&r, &c, chave](TRLBanda& b) {
        // The handler starts from an empty band, so running it again doesn't stack a second set of
        // pieces on the first.
        b.Limpar();
        const double W = r.LarguraDisponivel();
        // The three top boxes share the width as 0.42 for the issuer, 0.33 for the title and the
        // remaining 0.25 for the QR code.
        const double we = W * 0.42;
        // The issuer.
        Quadro(b, 0, 0, we, 110);
        Memo(b, c.Emit.xNome, 4, 4, we - 8, fonte(11, true), Qt::AlignHCenter);
        Rotulo(b, endereco(c.Emit.enderEmit), 4, 44, we - 8, fonte(8), Qt::AlignHCenter);
        Rotulo(b, cidade(c.Emit.enderEmit), 4, 56, we - 8, fonte(8), Qt::AlignHCenter);
        Rotulo(b, QStringLiteral("CNPJ: ") + documento(c.Emit.CNPJ) + QStringLiteral("   IE: ") + c.Emit.IE, 4, 70, we - 8,
               fonte(8), Qt::AlignHCenter);
        if (!c.Emit.enderEmit.fone.isEmpty())
            Rotulo(b, QStringLiteral("FONE: ") + c.Emit.enderEmit.fone, 4, 82, we - 8, fonte(8), Qt::AlignHCenter);
        // The title and the modal.
        const double xt = we, wt = W * 0.33;
        Quadro(b, xt, 0, wt, 110);
        Rotulo(b, c.EhOS() ? QStringLiteral("DACTE OS") : QStringLiteral("DACTE"), xt, 6, wt, fonte(14, true), Qt::AlignHCenter);
        Memo(b,
             c.EhOS() ? QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico para Outros Serviços")
                      : QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico"),
             xt + 6, 26, wt - 12, fonte(8), Qt::AlignHCenter);
        Rotulo(b, QStringLiteral("MODAL"), xt, 62, wt, fonte(7), Qt::AlignHCenter);
        Rotulo(b, QStringLiteral("RODOVIÁRIO"), xt, 74, wt, fonte(10, true), Qt::AlignHCenter);
        // The QR code.
        const double xq = xt + wt, wq = W - xq;
        Quadro(b, xq, 0, wq, 110);
        TRLQRCode& qr = b.Adicionar<TRLQRCode>(QStringLiteral("rlQRCode"));
        qr.Dados = c.qrCodCTe;
        // The square is limited by the box width less 12 and by 100, which leaves 5 above and
        // below in the box of 110. With W = 720 the box starts at 540 and is 180 wide, so the code
        // is 100 wide and starts at 540 + 40 = 580.
        const double lado = std::min(wq - 12, 100.0);
        qr.DefinirGeometria(xq + (wq - lado) / 2, 5, lado, lado);

        // Identification.
        double y = 116;
        // The identification row counts in eighths: 1 + 1 + 1.5 + 2 + 1.25 = 6.75, and the last
        // cell takes what is left.
        const double w8 = W / 8;
        campo(b, 0, y, w8, 28, QStringLiteral("MODELO"), QString::number(c.ide.mod));
        campo(b, w8, y, w8, 28, QStringLiteral("SÉRIE"), QString::number(c.ide.serie));
        campo(b, 2 * w8, y, w8 * 1.5, 28, QStringLiteral("NÚMERO"), QString::number(c.ide.nCT));
        campo(b, 3.5 * w8, y, w8 * 2, 28, QStringLiteral("DATA E HORA DE EMISSÃO"), FiscTextoRelatorio::FormatDateTimeBr(c.ide.dhEmi));
        campo(b, 5.5 * w8, y, w8 * 1.25, 28, QStringLiteral("TIPO DO CT-e"), tipoCTe(c.ide.tpCTe));
        if (c.EhOS())
            campo(b, 6.75 * w8, y, W - 6.75 * w8, 28, QStringLiteral("TIPO DO SERVIÇO"), tipoServico(c.ide.tpServ));
        else
            campo(b, 6.75 * w8, y, W - 6.75 * w8, 28, QStringLiteral("TOMADOR"), tomador(c));
        y += 28;
        // Draws the bars across the full width and hands back the position right under them, where
        // the readable key follows.
        y = MontagemDACTe::barraChave(b, W, y, chave);
        campo(b, 0, y, W * 0.62, 28, QStringLiteral("CHAVE DE ACESSO"), FiscDFeUtil::FormatarChaveAcesso(chave), Qt::AlignHCenter);
        // Without a protocol number the cell stays blank, instead of showing a lone dash and a
        // date.
        campo(b, W * 0.62, y, W * 0.38, 28, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
              c.protCTe.nProt.isEmpty() ? QString()
                                        : c.protCTe.nProt + QStringLiteral(" - ") + FiscTextoRelatorio::FormatDateTimeBr(c.protCTe.dhRecbto));
        y += 28;
        campo(b, 0, y, W, 28, QStringLiteral("CFOP - NATUREZA DA PRESTAÇÃO"), c.ide.CFOP + QStringLiteral(" - ") + c.ide.natOp);
        y += 28;
        campo(b, 0, y, W / 2, 28, QStringLiteral("INÍCIO DA PRESTAÇÃO"), c.ide.xMunIni + QStringLiteral(" - ") + c.ide.UFIni);
        campo(b, W / 2, y, W / 2, 28, QStringLiteral("TÉRMINO DA PRESTAÇÃO"), c.ide.xMunFim + QStringLiteral(" - ") + c.ide.UFFim);
        // The last row is 28 high; the other 4 separate the header from the detail band.
        b.Altura = y + 32;
        return true;
    };

    TRLBanda& det = r.AdicionarBanda(TRLTipoBanda::Detalhe, QStringLiteral("rlbDados"));
    det.CrescerAuto = false;
    det.BeforePrint = [&r, &c, homologacao](TRLBanda& b) {
        b.Limpar();
        const double W = r.LarguraDisponivel();
        double y = 0;
        // The notice pushes everything after it down by 18, so the later positions must stay
        // relative to `y`.
        if (homologacao) {
            Rotulo(b, QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), 0, y, W, fonte(11, true),
                   Qt::AlignHCenter);
            y += 18;
        }
        // corpoOS draws the rest and sets the band's height itself, so nothing below runs for a
        // CT-e OS.
        if (c.EhOS()) {
            corpoOS(b, W, y, c);
            return true;
        }
        parte(b, 0, y, W / 2, QStringLiteral("REMETENTE"), c.rem);
        parte(b, W / 2, y, W / 2, QStringLiteral("DESTINATÁRIO"), c.dest);
        y += 66;
        // The cargo.
        const double w3 = W / 3;
        campo(b, 0, y, w3 * 1.4, 28, QStringLiteral("PRODUTO PREDOMINANTE"), c.infCarga.proPred);
        campo(b, w3 * 1.4, y, w3 * 0.8, 28, QStringLiteral("VALOR TOTAL DA CARGA"), dinheiro(c.infCarga.vCarga));
        QString q;
        // Puts all measures on one line, such as "KG 1.500,0000; UN 20,0000"; the separator is
        // added only from the second one on.
        for (const TInfQCTe& i : c.infCarga.infQ) q += (q.isEmpty() ? QString() : QStringLiteral("; ")) + i.tpMed + QLatin1Char(' ') + dinheiro(i.qCarga, 4);
        campo(b, w3 * 2.2, y, W - w3 * 2.2, 28, QStringLiteral("QUANTIDADE"), q);
        y += 32;
        // The values of the service and the ICMS.
        y = valores(b, W, y, c);
        // The documents carried.
        Rotulo(b, QStringLiteral("DOCUMENTOS ORIGINÁRIOS"), 0, y, W, fonte(8, true));
        y += 13;
        // One line per document, in fixed order: NF-e keys, other documents with their value, then
        // complemented CT-e keys. An empty list still gets a frame, 24 high at least.
        QStringList docs;
        for (const QString& ch : c.infNFe) docs << QStringLiteral("NF-e ") + FiscDFeUtil::FormatarChaveAcesso(ch);
        for (const TInfOutrosCTe& o : c.infOutros)
            docs << QStringLiteral("DECLARAÇÃO ") + o.nDoc + QStringLiteral(" ") + o.descOutros + QStringLiteral("  ") + dinheiro(o.vDocFisc);
        for (const QString& ch : c.infCteComp) docs << QStringLiteral("CT-e COMPLEMENTADO ") + FiscDFeUtil::FormatarChaveAcesso(ch);
        const double baseDocs = Memo(b, docs.join(QLatin1Char('\n')), 4, y + 2, W - 8, fonte(8)).Base();
        Quadro(b, 0, y, W, std::max(24.0, baseDocs - y + 4));
        y += std::max(24.0, baseDocs - y + 4) + 4;
        y = quadroTexto(b, W, y, QStringLiteral("OBSERVAÇÕES"), observacoes(c), 40);
        b.Altura = y;
        return true;
    };

    MontagemDACTe::rodape(r, sistema);
}

} // namespace

// The report is local and its handlers refer to it and to `cte`, so the pages are built here,
// before either can go away. What is returned is the finished document, not the report.
TRLDocumento Preparar(const TCTe& cte, const QString& sistema)
{
    TRLRelatorio r;
    r.Titulo = cte.Chave();
    montar(r, cte, sistema);
    return r.Preparar();
}

QString ArquivoPDF(const QString& pasta, const TCTe& cte)
{
    return QDir(pasta).filePath(cte.Chave() + QStringLiteral("-cte.PDF"));
}

void GerarPDF(const TCTe& cte, const QString& arquivo, const QString& sistema)
{
    // mkpath also succeeds when the folder already exists, so the exception means it could not be
    // created. This runs before any page is built.
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        throw EFiscException(QStringLiteral("Pasta do PDF do DACTE não pôde ser criada: ") + QFileInfo(arquivo).absolutePath());
    TRLFiltroPDF pdf;
    pdf.Info.Titulo = cte.Chave();
    pdf.Exportar(Preparar(cte, sistema), arquivo);
}

void Imprimir(const TCTe& cte, const QString& sistema)
{
    TRLOpcoesImpressao o;
    // The user sees the printer dialog before anything is sent.
    o.MostrarDialogo = true;
    o.TituloVisualizacao = QStringLiteral("DACTE");
    TRLDestino::Atual().Imprimir(Preparar(cte, sistema), o);
}

} // namespace TDACTe
