/*
 * Turns a DPS or a cancellation request into XML text held in one QString. Both generators drive
 * the same small writer, which opens and closes elements in call order, so the sequence of
 * statements is the sequence of elements in the document. Text goes through one cleaning routine,
 * while codes and document numbers are first reduced to their digits. Nothing is validated or
 * raised here: a missing required value still produces its element, and the caller signs and
 * checks the result.
 */
#include "fiscal/nfse/writer/NFSeXmlWriter.h"
#include "common/base/FiscTimeZone.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace fisc::nfse {

namespace {

// Blanks are collapsed before the size is measured, so runs of spaces don't use up the limit. A
// max of 0 means no cut.
QString limpar(const QString& s, int max)
{
    // Without Unicode properties \s does not match the no-break space, so U+00A0 is listed apart.
    static const QRegularExpression brancos(QStringLiteral("[\\s\\x{00A0}]+"));
    QString t = s;
    t.replace(brancos, QStringLiteral(" "));
    t = t.trimmed();
    // The second trim removes a blank left at the cut: "Rua  A" with max 4 becomes "Rua A", then
    // "Rua ", then "Rua".
    if (max > 0 && t.size() > max) t = t.left(max).trimmed();
    return t;
}

// Thin layer over QXmlStreamWriter. It keeps a pointer to the output string, which must outlive
// it, and each abrir needs its own fechar. No XML declaration is written, since the document start
// is not called.
class Escritor
{
public:
    // No indentation: blanks between elements would become part of the content that is signed.
    explicit Escritor(QString* saida) : w(saida) { w.setAutoFormatting(false); }

    void abrir(const QString& nome) { w.writeStartElement(nome); }
    void fechar() { w.writeEndElement(); }
    // Valid only right after abrir, before any child or text closes the start tag.
    void atributo(const QString& nome, const QString& valor) { w.writeAttribute(nome, valor); }
    // Required element: written even when empty.
    void campo(const QString& nome, const QString& valor, int max = 0)
    {
        w.writeTextElement(nome, limpar(valor, max));
    }
    // Optional element: left out when empty.
    void opcional(const QString& nome, const QString& valor, int max = 0)
    {
        const QString v = limpar(valor, max);
        if (!v.isEmpty()) w.writeTextElement(nome, v);
    }
    // Called straight after the root is opened, so the declaration lands in the root's tag and the
    // children inherit it.
    void namespacePadrao() { w.writeDefaultNamespace(QLatin1String(kNamespaceNFSe)); }

    QXmlStreamWriter w;
};

// Writes one document at most. CNPJ wins when both are filled; with neither, obrigatorio decides
// between an empty CPF element and nothing.
void documento(Escritor& e, const QString& cnpj, const QString& cpf, bool obrigatorio)
{
    const QString c = SoDigitos(cnpj);
    const QString f = SoDigitos(cpf);
    if (!c.isEmpty())
        e.campo(QStringLiteral("CNPJ"), c);
    else if (!f.isEmpty() || obrigatorio)
        e.campo(QStringLiteral("CPF"), f);
}

// The address group itself is not optional here: callers test Vazio() first, or an empty address
// would go out as empty elements.
void endereco(Escritor& e, const TEnderecoNFSe& end)
{
    e.abrir(QStringLiteral("end"));
    e.abrir(QStringLiteral("endNac"));
    e.campo(QStringLiteral("cMun"), SoDigitos(end.cMun));
    e.campo(QStringLiteral("CEP"), SoDigitos(end.CEP));
    e.fechar();
    e.campo(QStringLiteral("xLgr"), end.xLgr, 255);
    // A blank number becomes "S/N", so this required field never goes out empty.
    e.campo(QStringLiteral("nro"), end.nro.trimmed().isEmpty() ? QStringLiteral("S/N") : end.nro, 60);
    e.opcional(QStringLiteral("xCpl"), end.xCpl, 156);
    e.campo(QStringLiteral("xBairro"), end.xBairro, 60);
    e.fechar();
}

void contato(Escritor& e, const QString& fone, const QString& email)
{
    const QString f = SoDigitos(fone);
    // A phone outside 6 to 20 digits is dropped without notice: "(11) 3333-4444" goes as
    // 1133334444, while "190" is left out.
    if (f.size() >= 6 && f.size() <= 20) e.campo(QStringLiteral("fone"), f);
    e.opcional(QStringLiteral("email"), email, 80);
}

} // namespace

QString FormatarDataHoraNFSe(const QDateTime& dh)
{
    // The fraction is cut, not rounded: 10:15:30.999 stays 10:15:30.
    const QDateTime s = dh.addMSecs(-dh.time().msec());
    return s.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + FiscUF::textoOffset(s.offsetFromUtc());
}

QString FormatarDecimalNFSe(Currency v)
{
    return v.toString(2);
}

// Builds the whole DPS in one pass. Blocks must stay in this order, and a new optional block has
// to close all it opens before the next one starts.
QString GerarXmlDPS(const TDPS& d)
{
    QString xml;
    Escritor e(&xml);
    e.abrir(QStringLiteral("DPS"));
    e.namespacePadrao();
    e.atributo(QStringLiteral("versao"), QLatin1String(kVersaoNFSe));
    e.abrir(QStringLiteral("infDPS"));
    e.atributo(QStringLiteral("Id"), d.Id());
    e.campo(QStringLiteral("tpAmb"), QString::number(int(d.tpAmb)));
    e.campo(QStringLiteral("dhEmi"), FormatarDataHoraNFSe(d.dhEmi));
    e.campo(QStringLiteral("verAplic"), d.verAplic, 20);
    // Going through a number drops leading zeros, so "00001" is written as 1; a series with no
    // digits is written as 0.
    e.campo(QStringLiteral("serie"), QString::number(SoDigitos(d.serie).toLongLong()));
    e.campo(QStringLiteral("nDPS"), QString::number(d.nDPS));
    e.campo(QStringLiteral("dCompet"), d.dCompet.toString(QStringLiteral("yyyy-MM-dd")));
    e.campo(QStringLiteral("tpEmit"), QString::number(d.tpEmit));
    e.campo(QStringLiteral("cLocEmi"), SoDigitos(d.cLocEmi));

    // Provider: the national register knows the issuing provider's name and address.
    const TPrestadorDPS& p = d.prest;
    e.abrir(QStringLiteral("prest"));
    documento(e, p.CNPJ, p.CPF, true);
    e.opcional(QStringLiteral("IM"), p.IM, 15);
    // With tpEmit 1 name and address stay out even when filled in.
    if (d.tpEmit != 1) {
        e.opcional(QStringLiteral("xNome"), p.xNome, 300);
        if (!p.end.Vazio()) endereco(e, p.end);
    }
    contato(e, p.fone, p.email);
    e.abrir(QStringLiteral("regTrib"));
    e.campo(QStringLiteral("opSimpNac"), QString::number(int(p.opSimpNac)));
    // The regime is written only for MEEPP and only when above zero; for the other options a
    // filled value is ignored.
    if (p.opSimpNac == TOpSimpNac::MEEPP && p.regApTribSN > 0)
        e.campo(QStringLiteral("regApTribSN"), QString::number(p.regApTribSN));
    e.campo(QStringLiteral("regEspTrib"), QString::number(p.regEspTrib));
    e.fechar();
    e.fechar();

    const TTomadorDPS& t = d.toma;
    // Once the customer counts as informed, document and name are written even if empty; the rest
    // stays optional.
    if (t.Informado()) {
        e.abrir(QStringLiteral("toma"));
        documento(e, t.CNPJ, t.CPF, true);
        e.opcional(QStringLiteral("IM"), t.IM, 15);
        e.campo(QStringLiteral("xNome"), t.xNome, 300);
        if (!t.end.Vazio()) endereco(e, t.end);
        contato(e, t.fone, t.email);
        e.fechar();
    }

    const TServicoDPS& s = d.serv;
    e.abrir(QStringLiteral("serv"));
    e.abrir(QStringLiteral("locPrest"));
    e.campo(QStringLiteral("cLocPrestacao"), SoDigitos(s.cLocPrestacao));
    e.fechar();
    e.abrir(QStringLiteral("cServ"));
    e.campo(QStringLiteral("cTribNac"), SoDigitos(s.cTribNac));
    {
        const QString mun = SoDigitos(s.cTribMun);
        // Only a code of exactly three digits goes out: "1.02" gives 102, "12" gives no element.
        if (mun.size() == 3) e.campo(QStringLiteral("cTribMun"), mun);
    }
    e.campo(QStringLiteral("xDescServ"), s.xDescServ, 2000);
    e.campo(QStringLiteral("cNBS"), SoDigitos(s.cNBS));
    e.opcional(QStringLiteral("cIntContrib"), s.cIntContrib, 20);
    e.fechar();
    e.fechar();

    const TValoresDPS& v = d.valores;
    e.abrir(QStringLiteral("valores"));
    e.abrir(QStringLiteral("vServPrest"));
    e.campo(QStringLiteral("vServ"), FormatarDecimalNFSe(v.vServ));
    e.fechar();
    // The wrapper group is opened only for a positive discount, so it never stands there empty.
    if (v.vDescIncond > Currency()) {
        e.abrir(QStringLiteral("vDescCondIncond"));
        e.campo(QStringLiteral("vDescIncond"), FormatarDecimalNFSe(v.vDescIncond));
        e.fechar();
    }
    e.abrir(QStringLiteral("trib"));
    e.abrir(QStringLiteral("tribMun"));
    e.campo(QStringLiteral("tribISSQN"), QString::number(v.tribISSQN));
    e.campo(QStringLiteral("tpRetISSQN"), QString::number(v.tpRetISSQN));
    // Tests presence, not value: a rate that is set to zero is still written, as 0.00.
    if (v.pAliq) e.campo(QStringLiteral("pAliq"), FormatarDecimalNFSe(*v.pAliq));
    e.fechar();
    e.abrir(QStringLiteral("totTrib"));
    // Exactly one alternative is written inside totTrib for the three listed choices.
    switch (v.totTrib) {
    case TTotTrib::PercentualSimples:
        e.campo(QStringLiteral("pTotTribSN"), FormatarDecimalNFSe(v.pTotTribSN));
        break;
    case TTotTrib::Percentuais:
        e.abrir(QStringLiteral("pTotTrib"));
        e.campo(QStringLiteral("pTotTribFed"), FormatarDecimalNFSe(v.pTotTribFed));
        e.campo(QStringLiteral("pTotTribEst"), FormatarDecimalNFSe(v.pTotTribEst));
        e.campo(QStringLiteral("pTotTribMun"), FormatarDecimalNFSe(v.pTotTribMun));
        e.fechar();
        break;
    case TTotTrib::NaoInformar:
        e.campo(QStringLiteral("indTotTrib"), QStringLiteral("0"));
        break;
    }
    // These three close totTrib, trib and valores.
    e.fechar();
    e.fechar();
    e.fechar();

    const TIBSCBSDPS& r = d.IBSCBS;
    if (r.Informado) {
        e.abrir(QStringLiteral("IBSCBS"));
        e.campo(QStringLiteral("finNFSe"), QStringLiteral("0"));
        e.campo(QStringLiteral("indFinal"), QString::number(r.indFinal));
        e.campo(QStringLiteral("cIndOp"), SoDigitos(r.cIndOp));
        e.campo(QStringLiteral("indDest"), QString::number(r.indDest));
        // These valores and trib belong to IBSCBS and are separate from the groups of the same
        // name above.
        e.abrir(QStringLiteral("valores"));
        e.abrir(QStringLiteral("trib"));
        e.abrir(QStringLiteral("gIBSCBS"));
        e.campo(QStringLiteral("CST"), SoDigitos(r.CST));
        e.campo(QStringLiteral("cClassTrib"), SoDigitos(r.cClassTrib));
        e.fechar();
        e.fechar();
        e.fechar();
        e.fechar();
    }

    e.fechar(); // infDPS
    e.fechar(); // DPS
    return xml;
}

// Same skeleton as the DPS: root with namespace and version, then the inner element that carries
// the Id.
QString GerarXmlPedidoCancelamento(const TPedidoCancelamentoNFSe& p)
{
    QString xml;
    Escritor e(&xml);
    e.abrir(QStringLiteral("pedRegEvento"));
    e.namespacePadrao();
    e.atributo(QStringLiteral("versao"), QLatin1String(kVersaoNFSe));
    e.abrir(QStringLiteral("infPedReg"));
    e.atributo(QStringLiteral("Id"), p.Id());
    e.campo(QStringLiteral("tpAmb"), QString::number(int(p.tpAmb)));
    e.campo(QStringLiteral("verAplic"), p.verAplic, 20);
    e.campo(QStringLiteral("dhEvento"), FormatarDataHoraNFSe(p.dhEvento));
    // One author element is always written: CNPJ if it has digits, otherwise CPF, even when that
    // is empty.
    if (!SoDigitos(p.CNPJAutor).isEmpty())
        e.campo(QStringLiteral("CNPJAutor"), SoDigitos(p.CNPJAutor));
    else
        e.campo(QStringLiteral("CPFAutor"), SoDigitos(p.CPFAutor));
    e.campo(QStringLiteral("chNFSe"), SoDigitos(p.chNFSe));
    e.campo(QStringLiteral("nPedRegEvento"), QString::number(p.nPedRegEvento));
    // The event type is part of the element's name, so changing the constant also renames this
    // element.
    e.abrir(QStringLiteral("e") + QLatin1String(TPedidoCancelamentoNFSe::kTipoEvento));
    e.campo(QStringLiteral("xDesc"), QLatin1String(TPedidoCancelamentoNFSe::kDescricao));
    e.campo(QStringLiteral("cMotivo"), QString::number(p.cMotivo));
    e.campo(QStringLiteral("xMotivo"), p.xMotivo, 255);
    e.fechar();
    e.fechar();
    e.fechar();
    return xml;
}

} // namespace fisc::nfse
