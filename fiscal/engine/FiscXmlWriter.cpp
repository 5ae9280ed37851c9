/*
 * Turns typed field values into DOM elements and records layout breaches as alert lines. AddNode
 * and AppendNode both hand the field to prepararNo, which has FiscCampo::Escrever format and check
 * it, passes the alerts to wAlerta and answers whether nothing, an empty element or one with text
 * comes out. AddNode then returns a detached element, while AppendNode writes into a parent. The
 * CNPJ and CPF helpers clean a number, send it through AddNode and add validity alerts of their
 * own.
 */
#include "fiscal/engine/FiscXmlWriter.h"
#include "fiscal/engine/FiscCampo.h"
#include "common/base/Validadores.h"

#include <utility>

using FiscXmlBase::Trim;

namespace {

// Punctuation goes and letters stay: "12.AB/3-4" gives "12AB34". QChar's own letter and digit
// tests would also let accented letters and other scripts through.
QString asciiAlnum(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) out += c;
    }
    return out;
}

// Nothing for Trim to take away.
bool semBrancasNasPontas(const QString& s)
{
    // The emptiness test comes first because front() and back() need at least one character. Codes
    // up to 32 count as blanks, control characters included.
    return s.isEmpty() || (s.front().unicode() > 32 && s.back().unicode() > 32);
}

} // namespace

TFiscXmlWriter::TFiscXmlWriter() : m_document(std::make_unique<TFiscXmlDocument>())
{
    m_document->SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
}

TFiscXmlWriter::~TFiscXmlWriter() = default;

TFiscXmlWriterOptions& TFiscXmlWriter::Opcoes()
{
    // CreateOptions is pure virtual and cannot be called from the base constructor, hence the wait
    // for first use. If it returns null, the plain base options keep the dereference valid.
    if (!m_opcoes) m_opcoes = CreateOptions();
    if (!m_opcoes) m_opcoes = std::make_unique<TFiscXmlWriterOptions>();
    return *m_opcoes;
}

std::unique_ptr<TFiscXmlNode> TFiscXmlWriter::CreateElement(const QString& name, const QString& aNamespace,
                                                            const QString& prefix)
{
    const QString full = PrefixoPadrao.isEmpty() ? name : PrefixoPadrao + QLatin1Char(':') + name;
    return m_document->CreateElement(full, aNamespace, prefix);
}

// nomes.tag and nomes.atributo point at the caller's strings or at the copies inside nomes itself,
// so nomes must stay in place, uncopied, while they are used. When Nenhum is returned they may
// still be null.
FiscCampo::TElemento TFiscXmlWriter::prepararNo(TFiscTipoCampo tipo, const QString& idIn, const QString& tagIn,
                                                int minimo, int maximo, int ocorrencias, const QVariant& valor,
                                                const QString& descricao, bool parseTexto, const QString& atributoIn,
                                                Nomes& nomes, QString& conteudo, FiscCampo::Escrita& campo)
{
    if (ocorrencias < 0) return FiscCampo::TElemento::Nenhum;
    TFiscXmlWriterOptions& op = Opcoes();
    // the names come trimmed almost always: a copy only for the others
    QString idAparado;
    const QString& id = semBrancasNasPontas(idIn) ? idIn : (idAparado = Trim(idIn));
    nomes.tag = semBrancasNasPontas(tagIn) ? &tagIn : &(nomes.tagAparado = Trim(tagIn));
    nomes.atributo = semBrancasNasPontas(atributoIn) ? &atributoIn : &(nomes.atributoAparado = Trim(atributoIn));
    const QString& tag = *nomes.tag;
    FiscCampo::OpcoesEscrita opcoesCampo = FiscCampo::EscritorDom(op.DecimalChar, op.SuprimirDecimais);
    // Asks for a number's text in the campo.Curto buffer; a TamanhoCurto of 0 or more then says it
    // is there.
    opcoesCampo.TextoCurto = true;
    campo = FiscCampo::Escrever(tipo, valor, minimo, maximo, ocorrencias, opcoesCampo);
    for (const QString& alerta : std::as_const(campo.Alertas))
        wAlerta(id, tag, TMensagemAlerta(alerta), TDescricaoCampo(descricao));

    // Comes after the alerts, so a validating run records the same ones for the field as a writing
    // run.
    if (op.SomenteValidar) return FiscCampo::TElemento::Nenhum;
    // A field with minimum size 0 may stay empty, so it keeps its empty element even with the
    // option on.
    if (campo.Elemento == FiscCampo::TElemento::Vazio && op.OmitirVazioObrigatorio && minimo > 0)
        return FiscCampo::TElemento::Nenhum;
    if (campo.Elemento != FiscCampo::TElemento::ComTexto) return campo.Elemento;
    // a number is printable ASCII without blanks: the filter leaves it as it is
    if (campo.TamanhoCurto >= 0) return FiscCampo::TElemento::ComTexto;
    conteudo = parseTexto ? FiscXmlBase::FiltrarTextoXML(op.RetirarEspacos, campo.Texto, op.RetirarAcentos, true,
                                                         op.QuebraLinha)
                          : std::move(campo.Texto);
    return FiscCampo::TElemento::ComTexto;
}

std::unique_ptr<TFiscXmlNode> TFiscXmlWriter::elementoComTexto(const QString& tag, const QString& conteudo,
                                                               const QString& atributo)
{
    auto element = CreateElement(tag);
    if (!conteudo.isEmpty()) element->SetContent(conteudo);
    if (!atributo.isEmpty()) {
        // Only the first equals sign splits: "a=b=c" gives attribute a with value "b=c". Without
        // one, the whole text is the name and the value is empty.
        const int eq = atributo.indexOf(QLatin1Char('='));
        const QString name = Trim(eq >= 0 ? atributo.left(eq) : atributo);
        const QString value = eq >= 0 ? Trim(atributo.mid(eq + 1)) : QString();
        element->SetAttribute(name, value);
    }
    return element;
}

std::unique_ptr<TFiscXmlNode> TFiscXmlWriter::AddNode(TFiscTipoCampo tipo, const QString& id, const QString& tag,
                                                      int minimo, int maximo, int ocorrencias, const QVariant& valor,
                                                      const QString& descricao, bool parseTexto,
                                                      const QString& atributo)
{
    Nomes nomes;
    QString conteudo;
    FiscCampo::Escrita campo;
    switch (prepararNo(tipo, id, tag, minimo, maximo, ocorrencias, valor, descricao, parseTexto, atributo, nomes,
                       conteudo, campo)) {
    case FiscCampo::TElemento::Nenhum:
        return nullptr;
    case FiscCampo::TElemento::Vazio:
        // An empty element is written without its attribute, here as in AppendNode.
        return CreateElement(*nomes.tag);
    case FiscCampo::TElemento::ComTexto:
        break;
    }
    if (campo.TamanhoCurto >= 0) conteudo = QString::fromLatin1(campo.Curto, campo.TamanhoCurto);
    return elementoComTexto(*nomes.tag, conteudo, *nomes.atributo);
}

// Works from prepararNo directly, so a derived class's override of AddNode is not run for fields
// appended here.
bool TFiscXmlWriter::AppendNode(TFiscXmlNode* pai, TFiscTipoCampo tipo, const QString& id, const QString& tag,
                                int minimo, int maximo, int ocorrencias, const QVariant& valor,
                                const QString& descricao, bool parseTexto, const QString& atributo)
{
    Nomes nomes;
    QString conteudo;
    FiscCampo::Escrita campo;
    const FiscCampo::TElemento elemento = prepararNo(tipo, id, tag, minimo, maximo, ocorrencias, valor, descricao,
                                                     parseTexto, atributo, nomes, conteudo, campo);
    // Must precede the two dereferences below, since a negative ocorrencias leaves both pointers
    // null.
    if (elemento == FiscCampo::TElemento::Nenhum) return false;
    const QString& nome = *nomes.tag;
    const QString& atrib = *nomes.atributo;
    const bool curto = elemento == FiscCampo::TElemento::ComTexto && campo.TamanhoCurto >= 0;
    if (elemento == FiscCampo::TElemento::ComTexto && !atrib.isEmpty()) {
        if (curto) conteudo = QString::fromLatin1(campo.Curto, campo.TamanhoCurto);
        pai->AppendChild(elementoComTexto(nome, conteudo, atrib));
        return true;
    }
    // CreateElement is not called on this path, so its prefix rule is repeated here and the two
    // must agree.
    const QString nomeCompleto = PrefixoPadrao.isEmpty() ? nome : PrefixoPadrao + QLatin1Char(':') + nome;
    // The Latin-1 view spares a QString for numbers. An empty element takes the other branch, with
    // conteudo still empty.
    if (curto)
        pai->AddTextChild(nomeCompleto, QLatin1String(campo.Curto, campo.TamanhoCurto));
    else
        pai->AddTextChild(nomeCompleto, conteudo);
    return true;
}

// The length before any filling picks the element: 1 to 11 characters make a CPF, none or 12 and
// more a CNPJ. With preencheZeros, 1234567890 goes out as CPF 01234567890, and a number of 12
// characters becomes a CNPJ with two zeros in front.
std::unique_ptr<TFiscXmlNode> TFiscXmlWriter::AddNodeCNPJCPF(const QString& idCNPJ, const QString& idCPF,
                                                             const QString& cnpjcpf, bool obrigatorio,
                                                             bool preencheZeros)
{
    QString numero = asciiAlnum(Trim(cnpjcpf));
    int n = numero.size();
    const int presenca = obrigatorio ? 1 : 0;
    std::unique_ptr<TFiscXmlNode> result;
    if (n >= 1 && n <= 11) {
        if (preencheZeros && n != 11) {
            numero = numero.rightJustified(11, QLatin1Char('0'));
            n = 11;
        }
        result = AddNode(TFiscTipoCampo::tcStr, idCPF, QStringLiteral("CPF"), 0, 11, presenca, numero);
        if (!Validadores::ValidarCPF(numero))
            wAlerta(idCPF, QStringLiteral("CPF"), TMensagemAlerta(QStringLiteral("Conteúdo inválido")),
                    TDescricaoCampo(QStringLiteral("CPF")));
    } else {
        // An empty optional number stays empty, while an empty required one becomes fourteen zeros
        // and is checked like any other.
        if (preencheZeros && (obrigatorio || n > 0) && n != 14) {
            numero = numero.rightJustified(14, QLatin1Char('0'));
            n = 14;
        }
        result = AddNode(TFiscTipoCampo::tcStr, idCNPJ, QStringLiteral("CNPJ"), 0, 14, presenca, numero);
        if (n > 0 && !Validadores::ValidarCNPJ(numero))
            wAlerta(idCNPJ, QStringLiteral("CNPJ"), TMensagemAlerta(QStringLiteral("Conteúdo inválido")),
                    TDescricaoCampo(QStringLiteral("CNPJ")));
    }
    // n is the length after filling, so with preencheZeros on it is 0, 11 or 14 here and no alert
    // follows. Without filling, a length such as 5 or 12 is reported under both ids.
    if (n != 0 && n != 11 && n != 14)
        wAlerta(idCNPJ + QLatin1Char('-') + idCPF, QStringLiteral("CNPJ-CPF"),
                TMensagemAlerta(QStringLiteral("Conteúdo inválido")), TDescricaoCampo(QStringLiteral("CNPJ/CPF")));
    return result;
}

std::unique_ptr<TFiscXmlNode> TFiscXmlWriter::AddNodeCNPJ(const QString& id, const QString& cnpj, int cPais,
                                                          bool obrigatorio)
{
    // For any other country code, cnpj and obrigatorio are not looked at. The minimum size of 0
    // keeps OmitirVazioObrigatorio from dropping the empty element.
    if (cPais != 1058) return AddNode(TFiscTipoCampo::tcStr, id, QStringLiteral("CNPJ"), 0, 0, 1, QString());
    // Unlike AddNodeCNPJCPF, letters are put in upper case and no zeros are filled in: the number
    // meets the size of 14 as it is.
    const QString numero = asciiAlnum(Trim(cnpj)).toUpper();
    auto result = AddNode(TFiscTipoCampo::tcStr, id, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, numero,
                          QStringLiteral("CNPJ(MF)"));
    // an absent optional number is no invalid number
    if (!numero.isEmpty() && !Validadores::ValidarCNPJ(numero))
        wAlerta(id, QStringLiteral("CNPJ"), TMensagemAlerta(QStringLiteral("Conteúdo inválido")),
                TDescricaoCampo(QStringLiteral("CNPJ(MF)")));
    return result;
}

// With the default format, id A1, tag x, description d and message m give a line ending in
// "ID:A1/x(d) - m.". The replacements work on a copy, so the option keeps its placeholders.
void TFiscXmlWriter::wAlerta(const QString& id, const QString& tag, const TMensagemAlerta& mensagemAlerta,
                             const TDescricaoCampo& descricaoCampo)
{
    const QString& mensagem = mensagemAlerta.Texto;
    const QString& descricao = descricaoCampo.Texto;
    QString alerta = Opcoes().FormatoAlerta;
    // The DOM writers build each element before its parent: the level shown is the element itself.
    alerta.replace(QLatin1String("%TAGNIVEL%"), QLatin1Char('<') + tag + QLatin1Char('>'));
    alerta.replace(QLatin1String("%TAG%"), tag);
    alerta.replace(QLatin1String("%ID%"), id);
    alerta.replace(QLatin1String("%MSG%"), mensagem);
    alerta.replace(QLatin1String("%DESCRICAO%"), Trim(descricao));
    if (!Trim(mensagem).isEmpty()) ListaDeAlertas << alerta;
}

// Nothing is digested or signed here: the values come ready in the record. The elements are not
// made by this class's CreateElement, so it does not put PrefixoPadrao on them.
std::unique_ptr<TFiscXmlNode> TFiscXmlWriter::GerarSignature(const TSignature& signature)
{
    using namespace FiscXmlBase;
    TFiscXmlDocument& doc = *m_document;
    const auto el = [&](const QString& name) { return doc.CreateElement(name); };
    const auto withAlgorithm = [&](const QString& name, const char* algorithm) {
        auto e = el(name);
        e->SetAttribute(QStringLiteral("Algorithm"), QLatin1String(algorithm));
        return e;
    };

    auto sig = doc.CreateElement(QStringLiteral("Signature"), QLatin1String(kXmlDsigNamespace));
    TFiscXmlNode* signedInfo = sig->AppendChild(el(QStringLiteral("SignedInfo")));
    signedInfo->AppendChild(withAlgorithm(QStringLiteral("CanonicalizationMethod"), kC14N));
    signedInfo->AppendChild(withAlgorithm(QStringLiteral("SignatureMethod"), kRsaSha1));
    TFiscXmlNode* reference = signedInfo->AppendChild(el(QStringLiteral("Reference")));
    reference->SetAttribute(QStringLiteral("URI"), signature.URI);
    TFiscXmlNode* transforms = reference->AppendChild(el(QStringLiteral("Transforms")));
    // Transforms apply in the order written: the signature is first taken out of the signed
    // content, then the rest is canonicalized for the digest.
    transforms->AppendChild(withAlgorithm(QStringLiteral("Transform"), kEnvelopedSignature));
    transforms->AppendChild(withAlgorithm(QStringLiteral("Transform"), kC14N));
    reference->AppendChild(withAlgorithm(QStringLiteral("DigestMethod"), kSha1));
    reference->AddChild(QStringLiteral("DigestValue"))->SetContent(signature.DigestValue);
    sig->AddChild(QStringLiteral("SignatureValue"))->SetContent(signature.SignatureValue);
    sig->AddChild(QStringLiteral("KeyInfo"))
        ->AddChild(QStringLiteral("X509Data"))
        ->AddChild(QStringLiteral("X509Certificate"))
        ->SetContent(signature.X509Certificate);
    return sig;
}
