/*
 * Fetches the fiscal documents distributed to a taxpayer and unpacks, parses, names and stores
 * them. TDistDFeInt writes the request. LerResposta gives the answer to TRetDistDFeInt, which
 * reads the header and then, for each docZip, decodes Base64, decompresses, parses the XML by its
 * root element and fills one item. ConcluirResposta then works out folders and names, saves the
 * documents and decides success. One document that cannot be read stops the batch: the items
 * before it stay in the list, Erro tells the reason and the call counts as failed.
 */
#include "fiscal/nfe/services/NFeDistribuicao.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "common/base/FiscDataHora.h"
#include "common/base/FiscTexto.h"
#include "common/xml/FiscXmlDocument.h"
#include "common/xml/FiscXmlEntrada.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/services/NFeLeituraRespostas.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <zlib.h>

#include <atomic>

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Limit in bytes for one decompressed document, shared by all readers in the process and atomic
// because threads may set and read it together. Zero means that FiscXmlEntrada's own limit
// applies.
std::atomic<qint64> g_tamanhoMaximo{0};

// Readers over the answer's elements (local names, any namespace).
auto& filho = NFeLeituraRespostas::Filho;
auto& texto = NFeLeituraRespostas::Texto;
auto& inteiro = NFeLeituraRespostas::Inteiro;
auto& dataHora = NFeLeituraRespostas::DataHora;
auto& atributo = NFeLeituraRespostas::Atributo;
auto& analisar = NFeLeituraRespostas::Analisar;

// An absent or empty value counts as 0, and a decimal comma is accepted: 1,5 reads as 1.5. Text
// that still is no number throws, so 1.234,56, which becomes 1.234.56, is refused and not misread.
double decimal(TFiscXmlNode* no, const QString& nome)
{
    QString t = texto(no, nome);
    if (t.isEmpty()) return 0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("Valor decimal inválido em ") + nome + QStringLiteral(": ") + t);
    return v;
}

// An absent or empty amount is a zero Currency, while text that does not parse throws. Amounts
// stay out of double so that cents are not rounded.
Currency valor(TFiscXmlNode* no, const QString& nome)
{
    const QString t = texto(no, nome);
    if (t.isEmpty()) return Currency();
    const auto c = Currency::parse(t);
    if (!c) throw EConvertError(QStringLiteral("Valor inválido em ") + nome + QStringLiteral(": ") + t);
    return *c;
}

QString cnpjCpf(TFiscXmlNode* no)
{
    const QString c = texto(no, QStringLiteral("CNPJ"));
    return c.isEmpty() ? texto(no, QStringLiteral("CPF")) : c;
}

TFiscTipoAmbiente ambiente(const QString& t)
{
    // Only 2 selects the test environment; any other text, an empty one included, counts as
    // production.
    return t == QLatin1String("2") ? TFiscTipoAmbiente::taHomologacao : TFiscTipoAmbiente::taProducao;
}

// The text with the UTF-8 declaration in front (an older declaration replaced).
QString comDeclaracao(const QString& xml)
{
    QString t = xml.trimmed();
    // XML allows a single declaration, at the very start, so the old one is cut off before the new
    // one goes in front.
    if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2).trimmed();
    return kDeclaracao + t;
}

bool somenteDigitos(const QString& s)
{
    // The plus sign makes an empty text fail, which GerarNomeArquivo relies on to give no name
    // when a key is missing.
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

// A whole number of up to 15 digits, zero-filled; text that is not one counts as 0.
QString nsu15(const QString& s)
{
    const QString t = s.trimmed();
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok);
    // The digit test is needed on top of the conversion, which also takes a sign such as +5. Going
    // through a number drops old leading zeros before refilling: 0042 comes out as
    // 000000000000042.
    if (!ok || !somenteDigitos(t)) return QStringLiteral("000000000000000");
    return QString::number(v).rightJustified(15, QLatin1Char('0'));
}

QString juntar(const QString& pasta, const QString& nome)
{
    // Trailing separators of the folder are cut first, so a/b/ and x.xml join with a single
    // separator. With a folder but no name, the result is the folder ending in a separator.
    if (pasta.isEmpty() && nome.isEmpty()) return QString();
    QString p = pasta;
    while (p.endsWith(QLatin1Char('/')) || p.endsWith(QDir::separator())) p.chop(1);
    return p + QDir::separator() + nome;
}

// ---------------------------------------------------------------- decompression

[[noreturn]] void falhaDescompactar(const QString& motivo)
{
    // Declared noreturn, which lets Descompactar end on a call to it without a return value.
    throw EFiscDFeException(QStringLiteral("Documento compactado inválido: ") + motivo);
}

// Inflates with the given window (gzip 16+, zlib, raw negative), stopping as soon as the
// output passes the limit.
QByteArray inflar(const char* dados, qint64 tamanho, int janela, qint64 limite)
{
    // Zeroed so that zlib finds null allocator pointers and uses its own allocation.
    z_stream z{};
    if (inflateInit2(&z, janela) != Z_OK) falhaDescompactar(QStringLiteral("falha ao iniciar a descompactação"));
    QByteArray saida;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados));
    z.avail_in = uInt(tamanho);
    char buf[16384];
    int rc = Z_OK;
    bool excedeu = false;
    // Output is taken in pieces of 16384 bytes and the total is checked after each one, so a small
    // input that expands hugely is stopped with at most one piece beyond the limit in memory.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        saida.append(buf, qsizetype(sizeof buf - z.avail_out));
        if (saida.size() > limite) {
            excedeu = true;
            break;
        }
        // Input used up while the output buffer still has room means that zlib has nothing left to
        // give. With a full buffer the loop goes round again, because more output may be waiting.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break; // the stream ends before its end mark
    }
    // Called before either error below is thrown, so that zlib's state is freed on those paths as
    // well.
    inflateEnd(&z);
    if (excedeu)
        throw EFiscDFeException(
            QStringLiteral("Documento descompactado excede o tamanho máximo de %1 bytes.").arg(limite));
    // Only the stream's own end mark counts as success; a cut stream raises an error and its
    // partial output is dropped.
    if (rc != Z_STREAM_END) falhaDescompactar(QStringLiteral("fluxo incompleto ou corrompido"));
    return saida;
}

// Reads four bytes, lowest first: 10 02 00 00 in hex gives 528. Each goes through quint8 because a
// plain char may be negative and would spread its sign over the higher bits. The caller makes sure
// that i + 3 lies inside the array.
quint32 le32(const QByteArray& b, qsizetype i)
{
    return quint32(quint8(b[i])) | (quint32(quint8(b[i + 1])) << 8) | (quint32(quint8(b[i + 2])) << 16) |
           (quint32(quint8(b[i + 3])) << 24);
}

// The same for two bytes: 34 12 in hex gives 0x1234.
quint16 le16(const QByteArray& b, qsizetype i)
{
    return quint16(quint8(b[i]) | (quint8(b[i + 1]) << 8));
}

// The first entry of a zip archive (stored or deflated).
QByteArray primeiraEntradaZip(const QByteArray& b, qint64 limite)
{
    // A zip local header has 30 fixed bytes. The reads below go up to offset 29, so this check has
    // to come first.
    if (b.size() < 30) falhaDescompactar(QStringLiteral("arquivo zip truncado"));
    const quint16 flags = le16(b, 6);
    const quint16 metodo = le16(b, 8);
    const quint32 compactado = le32(b, 18);
    const quint32 original = le32(b, 22);
    // The data starts after the fixed header, the file name and the extra field, whose lengths
    // stand at offsets 26 and 28. With an 8-byte name and no extra field it starts at 38.
    const qsizetype inicio = 30 + qsizetype(le16(b, 26)) + qsizetype(le16(b, 28));
    if (flags & 0x1) falhaDescompactar(QStringLiteral("arquivo zip cifrado"));
    if (inicio > b.size()) falhaDescompactar(QStringLiteral("arquivo zip truncado"));
    if (metodo == 0) {
        // With this flag the sizes follow the data and are not in the header, so the end of a
        // stored entry would be unknown. A deflated entry can do without them, as its stream marks
        // its own end.
        if (flags & 0x8) falhaDescompactar(QStringLiteral("entrada zip sem tamanho"));
        if (qint64(original) > limite)
            throw EFiscDFeException(
                QStringLiteral("Documento descompactado excede o tamanho máximo de %1 bytes.").arg(limite));
        // Stored data is not compressed, so both sizes must agree, and the entry must end inside
        // the archive before mid copies it.
        if (inicio + qsizetype(compactado) > b.size() || compactado != original)
            falhaDescompactar(QStringLiteral("arquivo zip truncado"));
        return b.mid(inicio, qsizetype(compactado));
    }
    if (metodo != 8) falhaDescompactar(QStringLiteral("método de compactação zip %1 não suportado").arg(metodo));
    // The negative window means raw deflate, since a zip entry has no zlib or gzip header. The
    // whole rest of the archive is passed in; inflating stops at the end mark, so later entries
    // and the directory are not read.
    return inflar(b.constData() + inicio, b.size() - inicio, -MAX_WBITS, limite);
}

} // namespace

// ==================================================================== request

TDistDFeInt::TDistDFeInt(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg,
                         const QString& AtagconsChDFe, const QString& AtagchDFe, bool AGerarcUFAutor)
    : pVersao(AVersao), pNameSpace(ANameSpace), ptagGrupoMsg(AtagGrupoMsg), ptagconsChDFe(AtagconsChDFe),
      ptagchDFe(AtagchDFe), pGerarcUFAutor(AGerarcUFAutor)
{}

QString TDistDFeInt::GerarXML()
{
    // Normalised in the member itself, so CNPJCPF holds the reduced text after the call. Its
    // length then picks the element: up to 11 characters become a CPF padded to 11, more become a
    // CNPJ of exactly 14. Nine characters get two zeros in front as a CPF, twelve get two as a
    // CNPJ, and anything beyond 14 is cut at the end.
    CNPJCPF = FiscTexto::SomenteLetrasEDigitos(CNPJCPF.trimmed(), true);
    QString doc;
    const qsizetype n = CNPJCPF.size();
    if (n == 0)
        doc = QStringLiteral("<CPF></CPF>");
    else if (n <= 11)
        doc = QStringLiteral("<CPF>") + CNPJCPF.rightJustified(11, QLatin1Char('0')) + QStringLiteral("</CPF>");
    else
        doc = QStringLiteral("<CNPJ>") + CNPJCPF.rightJustified(14, QLatin1Char('0'), true) + QStringLiteral("</CNPJ>");

    QString forma;
    // One kind of query is sent, in the order single NSU, access key, everything after ultNSU. The
    // choice looks only at whether the text is empty. With nothing set, the last form goes out
    // with fifteen zeros, which asks from the beginning.
    if (!NSU.isEmpty())
        forma = QStringLiteral("<consNSU><NSU>") + nsu15(NSU) + QStringLiteral("</NSU></consNSU>");
    else if (!Chave.isEmpty())
        forma = QLatin1Char('<') + ptagconsChDFe + QStringLiteral("><") + ptagchDFe + QLatin1Char('>') +
                FiscCodificacao::EscaparXml(Chave) + QStringLiteral("</") + ptagchDFe + QStringLiteral("></") +
                ptagconsChDFe + QLatin1Char('>');
    else
        forma = QStringLiteral("<distNSU><ultNSU>") + nsu15(ultNSU) + QStringLiteral("</ultNSU></distNSU>");

    QString x;
    if (!ptagGrupoMsg.isEmpty()) x += QLatin1Char('<') + ptagGrupoMsg + QLatin1Char('>');
    // pNameSpace is written as it stands, so it has to be the complete attribute with its name and
    // quotes, as DefinirDadosMsg passes it.
    x += QStringLiteral("<distDFeInt ") + pNameSpace + QStringLiteral(" versao=\"") + pVersao + QStringLiteral("\">");
    x += QStringLiteral("<tpAmb>") + pcnConversao::TpAmbToStr(tpAmb) + QStringLiteral("</tpAmb>");
    // A state code of 0 means not set, and the element is then left out.
    if (pGerarcUFAutor && cUFAutor > 0)
        x += QStringLiteral("<cUFAutor>") + QString::number(cUFAutor) + QStringLiteral("</cUFAutor>");
    x += doc + forma + QStringLiteral("</distDFeInt>");
    if (!ptagGrupoMsg.isEmpty()) x += QStringLiteral("</") + ptagGrupoMsg + QLatin1Char('>');
    return x;
}

QString TDistDFeInt::ObterNomeArquivo() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral("-con-dist-dfe.xml");
}

// ==================================================================== answer

TRetDistDFeInt::TRetDistDFeInt(TFiscDFe* AOwner, const QString& AtpDFe) : Owner(AOwner), ptpDFe(AtpDFe) {}

qint64 TRetDistDFeInt::TamanhoMaximoDescompactado()
{
    const qint64 v = g_tamanhoMaximo.load();
    return v > 0 ? v : FiscXmlEntrada::TamanhoMaximo();
}

void TRetDistDFeInt::DefinirTamanhoMaximoDescompactado(qint64 bytes)
{
    // Zero or a negative size brings the default limit back.
    g_tamanhoMaximo.store(bytes > 0 ? bytes : 0);
}

QByteArray TRetDistDFeInt::Descompactar(const QString& AInfZip)
{
    // The strict option makes a foreign character fail the decoding; by default Qt would skip it
    // and yield different bytes.
    const auto dec =
        QByteArray::fromBase64Encoding(AInfZip.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!dec || dec.decoded.isEmpty()) falhaDescompactar(QStringLiteral("texto Base64 inválido"));
    const QByteArray& b = dec.decoded;
    const qint64 limite = TamanhoMaximoDescompactado();
    // The format is recognised from the first bytes, not from anything the answer declares. A
    // single byte is possible, hence the check before reading the second.
    const quint8 b0 = quint8(b[0]);
    const quint8 b1 = b.size() > 1 ? quint8(b[1]) : 0;
    if (b0 == 0x1F && b1 == 0x8B) return inflar(b.constData(), b.size(), 16 + MAX_WBITS, limite);
    // A zlib header, read as one big-endian number, is a multiple of 31: 78 9C in hex is 30876, or
    // 31 times 996. Without this test, other data starting with 78 would be taken for zlib.
    if (b0 == 0x78 && (b0 * 256 + b1) % 31 == 0) return inflar(b.constData(), b.size(), MAX_WBITS, limite);
    if (b.startsWith(QByteArrayLiteral("PK\x03\x04"))) return primeiraEntradaZip(b, limite);
    falhaDescompactar(QStringLiteral("formato de compactação desconhecido"));
}

void TRetDistDFeInt::CarregarArquivo(const QString& CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscDFeException(QStringLiteral("Arquivo não encontrado: ") + CaminhoArquivo);
    // Decoded by the same FiscXmlEntrada call as the unpacked documents, so XmlRetorno is text
    // whatever its source.
    XmlRetorno = FiscXmlEntrada::Decodificar(FiscXmlEntrada::LerLimitado(f));
}

bool TRetDistDFeInt::LerXMLFromFile(const QString& CaminhoArquivo, const QString& AtpDFe)
{
    // Set before reading because the element names looked for are built from it; it stays in force
    // for later reads with this object.
    ptpDFe = AtpDFe;
    CarregarArquivo(CaminhoArquivo);
    const bool ok = LerXml();
    // Runs whatever LerXml returned, so documents read before a failing one are handled too while
    // the result stays false.
    if (Owner && Owner->Configuracoes().Arquivos().Salvar())
        for (int i = 0; i < docZip.Count(); ++i) {
            const TdocZipCollectionItem& it = docZip.Items(i);
            if (it.XML.isEmpty() || GerarNomeArquivo(it).isEmpty()) continue;
            Owner->Gravar(GerarNomeArquivo(it), it.XML, it.NomeArq.left(it.NomeArq.lastIndexOf(QDir::separator())));
        }
    return ok;
}

// Hands the root from LerXml to the batch reader. The node belongs to the parsed document that
// LerXml holds, so this must not outlive that call.
struct TRetDistDFeInt::Leitura
{
    TFiscXmlNode* raiz = nullptr;
};

namespace {

// Readers of one decoded document into its item; `tp` is the document kind ("NFe").
struct LeitorDocumento
{
    // Both references point at things owned by LerDocumentoDecodificado, so a reader is good only
    // during that call.
    TdocZipCollectionItem& item;
    const QString& tp;
    std::function<TFiscTipoEvento(const QString&)> tipoEvento;

    void LerResumo(TFiscXmlNode* no)
    {
        TresDFe& r = item.resDFe;
        // Key elements are named after the document kind: ch plus NFe gives chNFe, and the event
        // readers build theirs the same way.
        r.chDFe = texto(no, QStringLiteral("ch") + tp);
        r.CNPJCPF = cnpjCpf(no);
        r.xNome = texto(no, QStringLiteral("xNome"));
        r.IE = texto(no, QStringLiteral("IE"));
        r.dhEmi = dataHora(no, QStringLiteral("dhEmi"));
        r.tpNF = texto(no, QStringLiteral("tpNF")) == QLatin1String("1") ? TTipoNFe::tnSaida : TTipoNFe::tnEntrada;
        r.vNF = valor(no, QStringLiteral("vNF"));
        r.digVal = texto(no, QStringLiteral("digVal"));
        r.dhRecbto = dataHora(no, QStringLiteral("dhRecbto"));
        r.nProt = texto(no, QStringLiteral("nProt"));
        // Codes 2, 3 and 4 have their own states; any other value, a missing one included, is
        // taken as authorised.
        const QString sit = texto(no, QStringLiteral("cSitNFe"));
        if (sit == QLatin1String("2"))
            r.cSitDFe = TSituacaoDFe::snDenegado;
        else if (sit == QLatin1String("3"))
            r.cSitDFe = TSituacaoDFe::snCancelado;
        else if (sit == QLatin1String("4"))
            r.cSitDFe = TSituacaoDFe::snEncerrado;
        else
            r.cSitDFe = TSituacaoDFe::snAutorizado;
    }

    void LerResumoEvento(TFiscXmlNode* no)
    {
        TresEvento& r = item.resEvento;
        r.chDFe = texto(no, QStringLiteral("ch") + tp);
        r.CNPJCPF = cnpjCpf(no);
        r.cOrgao = inteiro(no, QStringLiteral("cOrgao"));
        r.dhEvento = dataHora(no, QStringLiteral("dhEvento"));
        r.tpEvento = tipoEvento(texto(no, QStringLiteral("tpEvento")));
        r.nSeqEvento = qint8(inteiro(no, QStringLiteral("nSeqEvento")));
        r.xEvento = texto(no, QStringLiteral("xEvento"));
        r.dhRecbto = dataHora(no, QStringLiteral("dhRecbto"));
        r.nProt = texto(no, QStringLiteral("nProt"));
    }

    void LerGrupo_ide(TFiscXmlNode* no)
    {
        if (!no) return;
        item.resDFe.dhEmi = dataHora(no, QStringLiteral("dhEmi"));
        // Some documents carry only a date, in dEmi, which is tried when dhEmi gives no valid
        // time.
        if (!item.resDFe.dhEmi.isValid()) item.resDFe.dhEmi = dataHora(no, QStringLiteral("dEmi"));
        item.resDFe.tpNF =
            texto(no, QStringLiteral("tpNF")) == QLatin1String("1") ? TTipoNFe::tnSaida : TTipoNFe::tnEntrada;
    }
    void LerGrupo_emit(TFiscXmlNode* no)
    {
        if (!no) return;
        item.resDFe.CNPJCPF = cnpjCpf(no);
        item.resDFe.xNome = texto(no, QStringLiteral("xNome"));
        item.resDFe.IE = texto(no, QStringLiteral("IE"));
    }
    void LerGrupo_total(TFiscXmlNode* no)
    {
        if (no) item.resDFe.vNF = valor(filho(no, QStringLiteral("ICMSTot")), QStringLiteral("vNF"));
    }
    void LerGrupo_vPrest(TFiscXmlNode* no)
    {
        // The total of a CT-e goes into the same vNF field that an invoice total uses, so callers
        // read the amount from one place for either kind.
        if (no) item.resDFe.vNF = valor(no, QStringLiteral("vTPrest"));
    }
    void LerGrupo_infProt(TFiscXmlNode* no)
    {
        if (!no) return;
        item.resDFe.digVal = texto(no, QStringLiteral("digVal"));
        item.resDFe.dhRecbto = dataHora(no, QStringLiteral("dhRecbto"));
        item.resDFe.nProt = texto(no, QStringLiteral("nProt"));
        // Other statuses leave cSitDFe as it was, so an unlisted number does not overwrite the
        // state with a guess.
        switch (inteiro(no, QStringLiteral("cStat"))) {
        case 100:
            item.resDFe.cSitDFe = TSituacaoDFe::snAutorizado;
            break;
        case 101:
            item.resDFe.cSitDFe = TSituacaoDFe::snCancelado;
            break;
        case 110:
            item.resDFe.cSitDFe = TSituacaoDFe::snDenegado;
            break;
        case 132:
            item.resDFe.cSitDFe = TSituacaoDFe::snEncerrado;
            break;
        default:
            break;
        }
    }

    void LerDocumento(TFiscXmlNode* raiz)
    {
        // The root is the wrapper that holds the document next to its protocol. For the CT-e kind,
        // two further element names are tried in turn when the plain one is absent.
        TFiscXmlNode* doc = filho(raiz, tp);
        if (!doc && tp == QLatin1String("CTe")) {
            doc = filho(raiz, QStringLiteral("CTeOS"));
            if (!doc) doc = filho(raiz, QStringLiteral("CTeSimp"));
        }
        // The CT-e group is spelled infCte, so gluing inf to the kind would look for infCTe and
        // miss it; for NFe the glued infNFe fits.
        TFiscXmlNode* inf =
            filho(doc, tp == QLatin1String("CTe") ? QStringLiteral("infCte") : QStringLiteral("inf") + tp);
        if (inf) {
            // The Id is the key behind a literal prefix. Its last 44 characters leave the key
            // alone: NFe plus 44 digits is 47 characters, of which the first 3 go.
            item.resDFe.chDFe = atributo(inf, QStringLiteral("Id")).right(44);
            LerGrupo_ide(filho(inf, QStringLiteral("ide")));
            LerGrupo_emit(filho(inf, QStringLiteral("emit")));
            LerGrupo_total(filho(inf, QStringLiteral("total")));
            LerGrupo_vPrest(filho(inf, QStringLiteral("vPrest")));
        }
        TFiscXmlNode* prot = filho(raiz, QStringLiteral("prot") + tp);
        LerGrupo_infProt(filho(prot, QStringLiteral("infProt")));
    }

    void LerGrupo_detEvento_CTe(TFiscXmlNode* no)
    {
        if (!no) return;
        TDetEventoCTe& c = item.procEvento.detEvento.CTe;
        c.chCTe = texto(no, QStringLiteral("chCTe"));
        const int m = texto(no, QStringLiteral("modal")).toInt();
        // The numbers 1 to 6 map to enum positions 0 to 5. Anything outside that range, or no
        // number at all, gives position 0, the same as 1.
        c.modal = m >= 1 && m <= 6 ? TModal(m - 1) : TModal(0);
        c.dhEmi = dataHora(no, QStringLiteral("dhEmi"));
        c.nProt = texto(no, QStringLiteral("nProt"));
        c.dhRecbto = dataHora(no, QStringLiteral("dhRecbto"));
    }
    void LerGrupo_detEvento_emit(TFiscXmlNode* no)
    {
        if (!no) return;
        TDetEventoEmit& e = item.procEvento.detEvento.Emit;
        e.CNPJ = texto(no, QStringLiteral("CNPJ"));
        e.IE = texto(no, QStringLiteral("IE"));
        e.xNome = texto(no, QStringLiteral("xNome"));
    }
    void LerGrupo_detEvento_itensAverbados(TFiscXmlNode* no)
    {
        TitensAverbadosCollection& l = item.procEvento.detEvento.itensAverbados;
        // Emptied even when the group is absent, so no rows remain from an earlier fill.
        l.Clear();
        if (!no) return;
        for (TFiscXmlNode* it : no->Childrens().FindAllAnyNs(QStringLiteral("itensAverbados"))) {
            TitensAverbadosCollectionItem& a = l.New();
            a.dhEmbarque = dataHora(it, QStringLiteral("dhEmbarque"));
            a.dhAverbacao = dataHora(it, QStringLiteral("dhAverbacao"));
            a.nDue = texto(it, QStringLiteral("nDue"));
            a.nItem = inteiro(it, QStringLiteral("nItem"));
            a.nItemDue = inteiro(it, QStringLiteral("nItemDue"));
            a.qItem = decimal(it, QStringLiteral("qItem"));
            a.motAlteracao = inteiro(it, QStringLiteral("motAlteracao"));
        }
    }
    void LerGrupo_detEvento(TFiscXmlNode* no)
    {
        if (!no) return;
        TprocEvento_DetEvento& d = item.procEvento.detEvento;
        d.versao = atributo(no, QStringLiteral("versao"));
        d.nProt = texto(no, QStringLiteral("nProt"));
        d.xJust = texto(no, QStringLiteral("xJust"));
        d.xCorrecao = texto(no, QStringLiteral("xCorrecao"));
        d.descEvento = texto(no, QStringLiteral("descEvento"));
        d.tpAutor = inteiro(no, QStringLiteral("tpAutor"));
        d.verAplic = texto(no, QStringLiteral("verAplic"));
        LerGrupo_detEvento_CTe(filho(no, QStringLiteral("CTe")));
        LerGrupo_detEvento_emit(filho(no, QStringLiteral("emit")));
        // Receives detEvento itself, because the itensAverbados elements repeat directly under it
        // without a list element around them.
        LerGrupo_detEvento_itensAverbados(no);
    }

    void LerGrupo_retEvento(TFiscXmlNode* no)
    {
        TFiscXmlNode* inf = filho(no, QStringLiteral("infEvento"));
        // The caller tries two names for the result group, and this return makes the attempt on an
        // absent one harmless. If both exist, the second overwrites the first.
        if (!inf) return;
        TprocEvento_RetInfEvento& r = item.procEvento.RetinfEvento;
        r.Id = atributo(inf, QStringLiteral("Id"));
        r.tpAmb = ambiente(texto(inf, QStringLiteral("tpAmb")));
        r.verAplic = texto(inf, QStringLiteral("verAplic"));
        r.cOrgao = inteiro(inf, QStringLiteral("cOrgao"));
        r.cStat = inteiro(inf, QStringLiteral("cStat"));
        r.xMotivo = texto(inf, QStringLiteral("xMotivo"));
        r.chDFe = texto(inf, QStringLiteral("ch") + tp);
        r.tpEvento = tipoEvento(texto(inf, QStringLiteral("tpEvento")));
        r.xEvento = texto(inf, QStringLiteral("xEvento"));
        r.nSeqEvento = inteiro(inf, QStringLiteral("nSeqEvento"));
        r.CNPJDest = cnpjCpf(inf);
        // The recipient is looked for as CNPJ, then as CPF, and last under its own element name.
        if (r.CNPJDest.isEmpty()) r.CNPJDest = texto(inf, QStringLiteral("CNPJDest"));
        r.emailDest = texto(inf, QStringLiteral("emailDest"));
        r.cOrgaoAutor = inteiro(inf, QStringLiteral("cOrgaoAutor"));
        r.dhRegEvento = dataHora(inf, QStringLiteral("dhRegEvento"));
        r.nProt = texto(inf, QStringLiteral("nProt"));
    }

    // True when the root held an event.
    TFiscXmlNode* LerEvento(TFiscXmlNode* raiz)
    {
        TFiscXmlNode* ev = filho(raiz, QStringLiteral("evento"));
        if (!ev) ev = filho(raiz, QStringLiteral("evento") + tp);
        if (!ev) return nullptr;
        TFiscXmlNode* inf = filho(ev, QStringLiteral("infEvento"));
        // An event without infEvento is still returned, so the caller keeps its XML even though no
        // field could be filled.
        if (!inf) return ev;
        TprocEvento& p = item.procEvento;
        p.Id = atributo(inf, QStringLiteral("Id"));
        p.cOrgao = inteiro(inf, QStringLiteral("cOrgao"));
        p.tpAmb = ambiente(texto(inf, QStringLiteral("tpAmb")));
        p.CNPJ = cnpjCpf(inf);
        p.chDFe = texto(inf, QStringLiteral("ch") + tp);
        p.dhEvento = dataHora(inf, QStringLiteral("dhEvento"));
        p.tpEvento = tipoEvento(texto(inf, QStringLiteral("tpEvento")));
        p.nSeqEvento = inteiro(inf, QStringLiteral("nSeqEvento"));
        p.verEvento = texto(inf, QStringLiteral("verEvento"));
        return ev;
    }
};

} // namespace

void TRetDistDFeInt::LerDocumentoDecodificado(const QString& ADocumento, int AIndex)
{
    TdocZipCollectionItem& item = docZip.Items(AIndex);
    // XML holds the text read last, so after a batch it is that of the last document and no longer
    // the answer itself.
    XML = ADocumento.toUtf8();
    auto doc = analisar(ADocumento);
    TFiscXmlNode* raiz = doc->Root();
    if (!raiz)
        throw EFiscDFeException(QStringLiteral("Documento distribuído sem elemento raiz (NSU ") + item.NSU +
                                QLatin1Char(')'));
    const QString nome = raiz->LocalName();
    const QString tp = ptpDFe;
    // Event codes are converted through the NF-e table for that kind and through the general table
    // for the others, so the readers above need no knowledge of the kind.
    LeitorDocumento l{item, tp, [this](const QString& c) {
                          bool ok = false;
                          if (ptpDFe.compare(QLatin1String("NFe"), Qt::CaseInsensitive) == 0)
                              return pcnConversaoNFe::StrToTpEventoNFe(ok, c);
                          return pcnConversao::StrToTpEventoDFe(ok, c, ptpDFe);
                      }};
    const QString minusculo = tp.toLower();
    // The root element, not the declared schema, decides how the document is read. An unknown root
    // raises no error but leaves item.XML empty, and both saving loops take that as the sign to
    // pass over the item. From the kind NFe the names resNFe, nfeProc and procEventoNFe are
    // formed; resEvento is the same for all kinds.
    if (nome == QStringLiteral("res") + tp) {
        item.XML = comDeclaracao(ADocumento);
        l.LerResumo(raiz);
    } else if (nome == QLatin1String("resEvento")) {
        item.XML = comDeclaracao(ADocumento);
        l.LerResumoEvento(raiz);
    } else if (nome == minusculo + QLatin1String("Proc") || nome == minusculo + QLatin1String("OSProc") ||
               nome == minusculo + QLatin1String("SimpProc") || nome == QLatin1String("GTVeProc")) {
        item.XML = comDeclaracao(ADocumento);
        l.LerDocumento(raiz);
    } else if (nome == QStringLiteral("procEvento") + tp) {
        TFiscXmlNode* ev = l.LerEvento(raiz);
        if (ev) {
            item.XML = comDeclaracao(ADocumento);
            l.LerGrupo_detEvento(filho(filho(ev, QStringLiteral("infEvento")), QStringLiteral("detEvento")));
            l.LerGrupo_retEvento(filho(raiz, QStringLiteral("retEvento")));
            l.LerGrupo_retEvento(filho(raiz, QStringLiteral("retEvento") + tp));
        }
    }
}

void TRetDistDFeInt::LerLoteDistDFeInt(Leitura& L)
{
    TFiscXmlNode* lote = filho(L.raiz, QStringLiteral("loteDistDFeInt"));
    // No batch element means no documents, which is a normal answer and not an error.
    if (!lote) return;
    docZip.Clear();
    for (TFiscXmlNode* dz : lote->Childrens().FindAllAnyNs(QStringLiteral("docZip"))) {
        TdocZipCollectionItem& item = docZip.New();
        const int i = docZip.Count() - 1;
        item.NSU = atributo(dz, QStringLiteral("NSU"));
        item.schema = pcnConversao::StrToSchemaDFe(atributo(dz, QStringLiteral("schema")));
        // NSU and InfZip are stored before unpacking, since LerXml uses them to say which document
        // failed.
        item.InfZip = dz->Content().trimmed();
        const QByteArray bytes = Descompactar(item.InfZip);
        LerDocumentoDecodificado(FiscXmlEntrada::Decodificar(bytes), i);
        const QString nome = GerarNomeArquivo(item);
        // Name and folder come from fields that parsing has just filled, so this must stay after
        // LerDocumentoDecodificado. The service works out its own folder later and replaces this
        // value.
        item.NomeArq = juntar(GerarPathDistribuicao(item), nome);
    }
}

bool TRetDistDFeInt::LerXml()
{
    Erro.clear();
    if (XmlRetorno.isEmpty()) {
        Erro = QStringLiteral("Resposta vazia");
        return false;
    }
    XML = XmlRetorno.toUtf8();
    // A reader used again never keeps the documents of an earlier answer.
    docZip.Clear();
    try {
        auto doc = analisar(XmlRetorno);
        Leitura L;
        L.raiz = doc->Root();
        if (!L.raiz) return true;
        // The header is read before the documents, so status and reason are available even when
        // one of the documents fails.
        LerRetornoComum(L.raiz, L.raiz, TLeituraRetorno());
        dhResp = dataHora(L.raiz, QStringLiteral("dhResp"));
        ultNSU = texto(L.raiz, QStringLiteral("ultNSU"));
        maxNSU = texto(L.raiz, QStringLiteral("maxNSU"));
        LerLoteDistDFeInt(L);
        return true;
    } catch (const std::exception& e) {
        Erro = TFiscDFe::MensagemDe(e);
        // A failure ends the loop at once, so the last item is the one that failed and its NSU
        // goes in front of the message. When the error came before any document, the list is empty
        // and the message stands alone.
        if (docZip.Count() > 0 && !docZip.Items(docZip.Count() - 1).InfZip.isEmpty())
            Erro = QStringLiteral("NSU ") + docZip.Items(docZip.Count() - 1).NSU + QStringLiteral(": ") + Erro;
        return false;
    }
}

QString TRetDistDFeInt::GerarNomeArquivo(const TdocZipCollectionItem& AItem) const
{
    // Every name is taken from the document itself: only digits make a name, so that no
    // downloaded text ever picks a folder or another file.
    auto nome = [](const QString& base, const char* sufixo) {
        // An empty result means that there is no name, and the loops that save then write no file
        // for the item.
        return somenteDigitos(base) ? base + QLatin1String(sufixo) : QString();
    };
    switch (AItem.schema) {
    case TSchemaDFe::schresNFe:
        return nome(AItem.resDFe.chDFe, "-resNFe.xml");
    case TSchemaDFe::schresEvento:
        // Event type, key and sequence are joined, the sequence with two digits: 1 becomes 01. The
        // cast to int makes arg format a number, as nSeqEvento is stored in a single byte.
        return nome(pcnConversao::TpEventoToStr(AItem.resEvento.tpEvento) + AItem.resEvento.chDFe +
                        QStringLiteral("%1").arg(int(AItem.resEvento.nSeqEvento), 2, 10, QLatin1Char('0')),
                    "-resEventoNFe.xml");
    case TSchemaDFe::schprocNFe:
        return nome(AItem.resDFe.chDFe, "-nfe.xml");
    case TSchemaDFe::schprocEventoNFe:
        return nome(FiscDFeUtil::RemoverLiteralChave(AItem.procEvento.Id), "-procEventoNFe.xml");
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    case TSchemaDFe::schprocGTVe:
    case TSchemaDFe::schprocCTeSimp:
        return nome(AItem.resDFe.chDFe, "-cte.xml");
    case TSchemaDFe::schprocEventoCTe:
        return nome(FiscDFeUtil::RemoverLiteralChave(AItem.procEvento.Id), "-procEventoCTe.xml");
    case TSchemaDFe::schprocMDFe:
        return nome(AItem.resDFe.chDFe, "-mdfe.xml");
    case TSchemaDFe::schprocEventoMDFe:
        return nome(FiscDFeUtil::RemoverLiteralChave(AItem.procEvento.Id), "-procEventoMDFe.xml");
    default:
        return QString();
    }
}

QString TRetDistDFeInt::GerarPathDistribuicao(TdocZipCollectionItem& AItem)
{
    // A reader without an owner has no configuration to take folders from; the documents are still
    // read.
    if (!Owner) return QString();
    TArquivosConf& a = Owner->Configuracoes().Arquivos();
    switch (AItem.schema) {
    case TSchemaDFe::schresEvento:
        // For an event the date and the taxpayer number come from the event. Name and registration
        // are passed from resDFe, which the event readers do not fill.
        return a.GetPathDownloadEvento(AItem.resEvento.tpEvento, AItem.resDFe.xNome, AItem.resEvento.CNPJCPF,
                                       AItem.resDFe.IE, AItem.resEvento.dhEvento);
    case TSchemaDFe::schprocEventoNFe:
    case TSchemaDFe::schprocEventoCTe:
    case TSchemaDFe::schprocEventoMDFe:
        return a.GetPathDownloadEvento(AItem.procEvento.tpEvento, AItem.resDFe.xNome, AItem.procEvento.CNPJ,
                                       AItem.resDFe.IE, AItem.procEvento.dhEvento);
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schprocNFe:
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    case TSchemaDFe::schprocMDFe:
    case TSchemaDFe::schprocGTVe:
    case TSchemaDFe::schprocCTeSimp:
        return a.GetPathDownload(AItem.resDFe.xNome, AItem.resDFe.CNPJCPF, AItem.resDFe.IE, AItem.resDFe.dhEmi);
    default:
        return QString();
    }
}

// ==================================================================== service

TDistribuicaoDFe::TDistribuicaoDFe(TFiscNFe* AOwner)
    : TNFeWebService(AOwner), FretDistDFeInt(std::make_unique<TRetDistDFeInt>(AOwner, QStringLiteral("NFe")))
{
    // Within the constructor this resolves to the class's own Clear, which makes a second reader
    // in place of the one just created.
    Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stDistDFeInt;
    FPLayout = TLayOut::LayDistDFeInt;
    FPArqEnv = QStringLiteral("con-dist-dfe");
    FPArqResp = QStringLiteral("dist-dfe");
    FPBodyElement = QStringLiteral("nfeDistDFeInteresse");
    FPHeaderElement.clear();
    // The reader is replaced, not emptied, so references to its items taken before a Clear are no
    // longer valid.
    FretDistDFeInt = std::make_unique<TRetDistDFeInt>(FPOwnerNFe, QStringLiteral("NFe"));
    FListaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    FPVersaoServico.clear();
    FPURL.clear();
    double versao = pcnConversaoNFe::VersaoDFToDbl(ConfNFe().Geral().VersaoDF());
    // The key, if given, decides between the NFC-e and NF-e address lists. The address is looked
    // up under AN and not under a state, since one national service answers for all.
    const QString modelo = ModeloDFe(FchNFe) == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
    FPOwnerNFe->TFiscDFe::LerServicoDeParams(modelo, QStringLiteral("AN"), ConfNFe().WebServices().Ambiente(),
                                             pcnConversaoNFe::LayOutToServico(FPLayout), versao, FPURL);
    FPVersaoServico = QString::number(versao, 'f', 2);
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    FPServico = GetUrlWsd() + QStringLiteral("NFeDistribuicaoDFe");
    // Built on FPServico, so the service name has to be set first.
    FPSoapAction = FPServico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    // FPVersaoServico comes from DefinirURL, which therefore has to run earlier.
    TDistDFeInt d(FPVersaoServico, QStringLiteral("xmlns=\"") + kNs + QLatin1Char('"'), QStringLiteral("nfeDadosMsg"),
                  QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    d.tpAmb = ConfNFe().WebServices().Ambiente();
    d.cUFAutor = FcUFAutor;
    d.CNPJCPF = FCNPJCPF;
    // The three selectors are trimmed because GerarXML chooses the query by emptiness: an NSU of
    // blanks would otherwise win over a key.
    d.ultNSU = FultNSU.trimmed();
    d.NSU = FNSU.trimmed();
    d.Chave = FchNFe.trimmed();
    FPDadosMsg = d.GerarXML();
}

QString TDistribuicaoDFe::GerarPathDistribuicao(TdocZipCollectionItem& AItem)
{
    QDateTime data;
    // With the setting on, the folder follows the document's own date: issue time first, then the
    // event times, of which an item has the one its kind fills. With the setting off, or with no
    // valid date, the owner's clock is used.
    if (ConfNFe().Arquivos().EmissaoPathNFe()) {
        data = AItem.resDFe.dhEmi;
        if (!data.isValid()) data = AItem.resEvento.dhEvento;
        if (!data.isValid()) data = AItem.procEvento.dhEvento;
    }
    if (!data.isValid()) data = FPOwnerNFe->Relogio().Agora();
    TArquivosConfNFe& a = ConfNFe().Arquivos();
    switch (AItem.schema) {
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schprocNFe:
        return a.GetPathDownload(AItem.resDFe.xNome, AItem.resDFe.CNPJCPF, AItem.resDFe.IE, data);
    case TSchemaDFe::schresEvento:
        return a.GetPathDownloadEvento(AItem.resEvento.tpEvento, AItem.resDFe.xNome, AItem.resEvento.CNPJCPF,
                                       AItem.resDFe.IE, data);
    case TSchemaDFe::schprocEventoNFe:
        return a.GetPathDownloadEvento(AItem.procEvento.tpEvento, AItem.resDFe.xNome, AItem.procEvento.CNPJ,
                                       AItem.resDFe.IE, data);
    default:
        return QString();
    }
}

QStringList TDistribuicaoDFe::NomesResultado() const
{
    return {QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")};
}

const TRetornoComum* TDistribuicaoDFe::LerResposta()
{
    FretDistDFeInt->XmlRetorno = FPRetWS;
    // The outcome is kept for ConcluirResposta, because the returned header can show a good status
    // although a document failed.
    FLido = FretDistDFeInt->LerXml();
    return FretDistDFeInt.get();
}

bool TDistribuicaoDFe::ConcluirResposta()
{
    TRetDistDFeInt& r = *FretDistDFeInt;
    const bool lido = FLido;

    for (int i = 0; i < r.docZip.Count(); ++i) {
        TdocZipCollectionItem& it = r.docZip.Items(i);
        // Cleared first, so an item without XML does not keep the path that the reader gave it.
        it.NomeArq.clear();
        if (it.XML.isEmpty()) continue;
        QString nome;
        switch (it.schema) {
        case TSchemaDFe::schresNFe:
        case TSchemaDFe::schresEvento:
        case TSchemaDFe::schprocNFe:
        case TSchemaDFe::schprocEventoNFe:
            nome = r.GerarNomeArquivo(it);
            break;
        default:
            break;
        }
        const QString pasta = GerarPathDistribuicao(it);
        // The list takes the name whether or not saving is switched on, so it tells where files
        // belong, not that they were written.
        if (!nome.isEmpty()) FListaArqs << juntar(pasta, nome);
        it.NomeArq = juntar(pasta, nome);
        // Overwritten on each pass, so it ends as the path of the last document that had XML.
        FNomeArq = it.NomeArq;
        if (ConfNFe().Arquivos().Salvar() && !nome.isEmpty()) {
            // Events need both settings, the general one and the one for events; other documents
            // need only the first.
            const bool evento = it.schema == TSchemaDFe::schresEvento || it.schema == TSchemaDFe::schprocEventoNFe;
            if (!evento || ConfNFe().Arquivos().SalvarEvento()) FPOwnerNFe->Gravar(nome, it.XML, pasta);
        }
    }

    // The documents are handled above before the result is judged, so those read ahead of a
    // failure are not lost when this call reports one.
    FPMsg = xMotivo();
    if (!lido) {
        // A batch that could not be read whole is not a success: the documents after the
        // failing one would otherwise be skipped for good once the caller moves past ultNSU.
        FPMsg = QStringLiteral("Falha na leitura dos documentos distribuídos: ") + r.Erro;
        return false;
    }
    // With the batch read whole, 137 and 138 are the two statuses that count as success.
    return cStat() == 137 || cStat() == 138;
}

QString TDistribuicaoDFe::GerarMsgLog()
{
    const TRetDistDFeInt& r = *FretDistDFeInt;
    // All values go in through one arg call, so a marker-like text inside xMotivo is not replaced
    // in turn. An invalid answer time is written as an empty text.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
        .arg(r.versao, pcnConversao::TpAmbToStr(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
             r.dhResp.isValid() ? r.dhResp.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString(), r.ultNSU,
             r.maxNSU);
}

QString TDistribuicaoDFe::GerarMsgErro(const std::exception&)
{
    // The text is fixed and the exception is not used, so its details have to be taken from
    // elsewhere.
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}
