#include "fiscal/engine/FiscXmlWriter.h"
#include "common/base/Currency.h"
#include "fiscal/engine/FiscDataHora.h"
#include "fiscal/engine/FiscValor.h"
#include "common/base/Validadores.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using FiscXmlBase::Trim;

namespace {

// A decimal number as exact digits: sign, integer digits, fraction digits.
struct Decimal {
    bool negative = false;
    QString whole;  // at least one digit
    QString fraction;

    bool isZero() const
    {
        for (QChar c : whole + fraction)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
    bool fractionIsZero() const
    {
        for (QChar c : fraction)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

std::optional<Decimal> decimalFromText(const QString& text)
{
    static const QRegularExpression rx(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = rx.match(Trim(text));
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    Decimal d;
    d.negative = m.captured(1) == QLatin1String("-");
    d.whole = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    d.fraction = m.captured(3);
    return d;
}

// The number a variant holds, as exact decimal digits; nullopt when it holds no number.
std::optional<Decimal> decimalFromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return decimalFromText(v.value<Currency>().toString(4));
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // the shortest digits that read back as the same double: 2.675 stays 2.675
        return decimalFromText(QLocale::c().toString(d, 'f', QLocale::FloatingPointShortest).remove(QLatin1Char(',')));
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return decimalFromText(v.toString());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return decimalFromText(v.toString());
    default:
        return std::nullopt;
    }
}

// Rounds to `places` decimals, half away from zero; "-0.00" becomes "0.00".
QString formatDecimal(Decimal d, int places, QChar decimalChar, bool integerOnly)
{
    QString digits = d.whole + d.fraction.leftJustified(places, QLatin1Char('0'), true);
    if (d.fraction.size() > places && d.fraction.at(places) >= QLatin1Char('5')) {
        int i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        if (i >= 0)
            digits[i] = QChar(digits.at(i).unicode() + 1);
        else
            digits.prepend(QLatin1Char('1'));
    }
    QString whole = digits.left(digits.size() - places);
    QString frac = digits.right(places);
    while (whole.size() > 1 && whole.at(0) == QLatin1Char('0'))
        whole.remove(0, 1);
    bool zero = true;
    for (QChar c : whole + frac)
        if (c != QLatin1Char('0'))
            zero = false;
    QString out = (d.negative && !zero) ? QStringLiteral("-") : QString();
    out += whole;
    if (!integerOnly && places > 0)
        out += decimalChar + frac;
    return out;
}

// The date-time a variant holds (null for the zero date); raises EConvertError for anything else.
QDateTime dateTimeFromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(FiscDataHora::DataZero(), v.toTime());
    case QMetaType::Double: {
        // a day count from the zero date, the fraction being the time of day
        const double serial = v.toDouble();
        if (!std::isfinite(serial))
            break;
        const double days = std::floor(serial);
        const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
        return QDateTime(FiscDataHora::DataZero().addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
    }
    case QMetaType::QString: {
        const QString s = Trim(v.toString());
        if (s.isEmpty())
            return QDateTime();
        return FiscDataHora::LerIso8601(s);
    }
    default:
        break;
    }
    throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
}

QString asciiAlnum(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            out += c;
    }
    return out;
}

int lengthOf(const QString& s) { return int(s.toUcs4().size()); }

} // namespace

namespace FiscXmlWriterUtil {

QString ValorComoTexto(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        QString s = v.value<Currency>().toString(4);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale::c().toString(v.toDouble(), 'g', 15).remove(QLatin1Char(','));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return v.toString();
    }
}

} // namespace FiscXmlWriterUtil

TFiscXmlWriter::TFiscXmlWriter() : m_document(std::make_unique<TFiscXmlDocument>())
{
    m_document->SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
}

TFiscXmlWriter::~TFiscXmlWriter() = default;

TFiscXmlWriterOptions& TFiscXmlWriter::Opcoes()
{
    if (!m_opcoes)
        m_opcoes = CreateOptions();
    if (!m_opcoes)
        m_opcoes = std::make_unique<TFiscXmlWriterOptions>();
    return *m_opcoes;
}

std::unique_ptr<TFiscXmlNode> TFiscXmlWriter::CreateElement(const QString& name, const QString& aNamespace,
                                                            const QString& prefix)
{
    const QString full = PrefixoPadrao.isEmpty() ? name : PrefixoPadrao + QLatin1Char(':') + name;
    return m_document->CreateElement(full, aNamespace, prefix);
}

std::unique_ptr<TFiscXmlNode> TFiscXmlWriter::AddNode(TFiscTipoCampo tipo, const QString& idIn, const QString& tagIn,
                                                      int minimo, int maximo, int ocorrencias, const QVariant& valor,
                                                      const QString& descricao, bool parseTexto,
                                                      const QString& atributoIn)
{
    if (ocorrencias < 0)
        return nullptr;
    TFiscXmlWriterOptions& op = Opcoes();
    const QString id = Trim(idIn), tag = Trim(tagIn), atributo = Trim(atributoIn);
    QString texto;
    bool vazio = false;
    int maxW = maximo, minW = minimo;
    const auto padLeft = [&] {
        if (texto.size() < minW)
            texto = texto.rightJustified(minW, QLatin1Char('0'));
    };
    const auto dateText = [&](const QString& format, bool timeOnly) {
        const QDateTime dt = dateTimeFromVariant(valor);
        const QDateTime shown = dt.isValid() ? dt : QDateTime(FiscDataHora::DataZero(), QTime(0, 0));
        if (timeOnly) {
            const QTime t = shown.time();
            vazio = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
        } else {
            vazio = FiscDataHora::EhDataZero(dt);
        }
        texto = shown.toString(format);
    };

    switch (tipo) {
    case TFiscTipoCampo::tcStr:
        texto = Trim(FiscXmlWriterUtil::ValorComoTexto(valor));
        vazio = texto.isEmpty();
        break;
    case TFiscTipoCampo::tcStrOrig:
        texto = FiscXmlWriterUtil::ValorComoTexto(valor);
        vazio = texto.isEmpty();
        break;
    case TFiscTipoCampo::tcNumStr:
        texto = Trim(FiscXmlWriterUtil::ValorComoTexto(valor));
        vazio = texto.isEmpty();
        padLeft();
        break;
    case TFiscTipoCampo::tcInt:
    case TFiscTipoCampo::tcInt64: {
        const QString raw = Trim(FiscXmlWriterUtil::ValorComoTexto(valor));
        bool ok = false;
        if (tipo == TFiscTipoCampo::tcInt) {
            const int v = raw.toInt(&ok);
            texto = ok ? QString::number(v) : QStringLiteral("0");
        } else {
            const qlonglong v = raw.toLongLong(&ok);
            texto = ok ? QString::number(v) : QStringLiteral("0");
        }
        vazio = texto == QLatin1String("0") && ocorrencias == 0;
        padLeft();
        break;
    }
    case TFiscTipoCampo::tcDat:
        dateText(QStringLiteral("yyyy-MM-dd"), false);
        break;
    case TFiscTipoCampo::tcDatCFe:
        dateText(QStringLiteral("yyyyMMdd"), false);
        break;
    case TFiscTipoCampo::tcDatVcto:
        dateText(QStringLiteral("dd/MM/yyyy"), false);
        break;
    case TFiscTipoCampo::tcDatUSA:
        dateText(QStringLiteral("MM/dd/yyyy"), false);
        break;
    case TFiscTipoCampo::tcDatBol:
        dateText(QStringLiteral("ddMMyyyy"), false);
        break;
    case TFiscTipoCampo::tcDatHor:
        dateText(QStringLiteral("yyyy-MM-ddTHH:mm:ss"), false);
        break;
    case TFiscTipoCampo::tcDatHorCFe:
        dateText(QStringLiteral("yyyyMMddHHmmss"), false);
        break;
    case TFiscTipoCampo::tcHor:
        dateText(QStringLiteral("HH:mm:ss"), true);
        break;
    case TFiscTipoCampo::tcHorCFe:
        dateText(QStringLiteral("HHmmss"), true);
        break;
    case TFiscTipoCampo::tcEsp: {
        texto = Trim(FiscXmlWriterUtil::ValorComoTexto(valor));
        vazio = texto.isEmpty();
        static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
        if (texto.isEmpty() || !digitsOnly.match(texto).hasMatch())
            wAlerta(id, tag, QStringLiteral("Conteúdo inválido"), descricao);
        break;
    }
    case TFiscTipoCampo::tcBool:
    case TFiscTipoCampo::tcBoolStr: {
        texto = FiscValor::LerBooleano(valor) ? QStringLiteral("true") : QStringLiteral("false");
        break;
    }
    case TFiscTipoCampo::tcDe1:
    case TFiscTipoCampo::tcDe2:
    case TFiscTipoCampo::tcDe3:
    case TFiscTipoCampo::tcDe4:
    case TFiscTipoCampo::tcDe5:
    case TFiscTipoCampo::tcDe6:
    case TFiscTipoCampo::tcDe7:
    case TFiscTipoCampo::tcDe8:
    case TFiscTipoCampo::tcDe10: {
        const int places = CasasDecimais(tipo);
        if (!op.SuprimirDecimais) {
            ++maxW;
            ++minW;
        }
        const std::optional<Decimal> d = decimalFromVariant(valor);
        if (!d) {
            texto = QStringLiteral("0.00");
            vazio = ocorrencias == 0;
        } else {
            const bool integerOnly = op.SuprimirDecimais && d->fractionIsZero();
            texto = formatDecimal(*d, places, op.DecimalChar, integerOnly);
            vazio = d->isZero() && ocorrencias == 0;
        }
        padLeft();
        break;
    }
    }

    const int len = lengthOf(texto);
    QString alerta;
    if (ocorrencias == 1 && vazio && minimo > 0)
        alerta = QStringLiteral("Nenhum valor informado");
    if (len < minW && alerta.isEmpty() && len > 1)
        alerta = QStringLiteral("Tamanho menor que o mínimo permitido");
    if (len > maxW)
        alerta = QStringLiteral("Tamanho maior que o máximo permitido");
    if (!alerta.isEmpty() && !alerta.contains(QLatin1String("Nenhum valor informado")) && !vazio)
        alerta += QStringLiteral(" [") + FiscXmlWriterUtil::ValorComoTexto(valor) + QLatin1Char(']');
    wAlerta(id, tag, alerta, descricao);

    if (op.SomenteValidar)
        return nullptr;
    if (ocorrencias == 1 && vazio)
        return CreateElement(tag);
    if (vazio)
        return nullptr;

    auto element = CreateElement(tag);
    const QString conteudo =
        parseTexto ? FiscXmlBase::FiltrarTextoXML(op.RetirarEspacos, texto, op.RetirarAcentos, true, op.QuebraLinha)
                   : texto;
    if (!conteudo.isEmpty())
        element->SetContent(conteudo);
    if (!atributo.isEmpty()) {
        const int eq = atributo.indexOf(QLatin1Char('='));
        const QString name = Trim(eq >= 0 ? atributo.left(eq) : atributo);
        const QString value = eq >= 0 ? Trim(atributo.mid(eq + 1)) : QString();
        element->SetAttribute(name, value);
    }
    return element;
}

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
            wAlerta(idCPF, QStringLiteral("CPF"), QStringLiteral("Conteúdo inválido"), QStringLiteral("CPF"));
    } else {
        if (preencheZeros && (obrigatorio || n > 0) && n != 14) {
            numero = numero.rightJustified(14, QLatin1Char('0'));
            n = 14;
        }
        result = AddNode(TFiscTipoCampo::tcStr, idCNPJ, QStringLiteral("CNPJ"), 0, 14, presenca, numero);
        if (n > 0 && !Validadores::ValidarCNPJ(numero))
            wAlerta(idCNPJ, QStringLiteral("CNPJ"), QStringLiteral("Conteúdo inválido"), QStringLiteral("CNPJ"));
    }
    if (n != 0 && n != 11 && n != 14)
        wAlerta(idCNPJ + QLatin1Char('-') + idCPF, QStringLiteral("CNPJ-CPF"), QStringLiteral("Conteúdo inválido"),
                QStringLiteral("CNPJ/CPF"));
    return result;
}

std::unique_ptr<TFiscXmlNode> TFiscXmlWriter::AddNodeCNPJ(const QString& id, const QString& cnpj, int cPais,
                                                          bool obrigatorio)
{
    if (cPais != 1058)
        return AddNode(TFiscTipoCampo::tcStr, id, QStringLiteral("CNPJ"), 0, 0, 1, QString());
    const QString numero = asciiAlnum(Trim(cnpj)).toUpper();
    auto result = AddNode(TFiscTipoCampo::tcStr, id, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, numero,
                          QStringLiteral("CNPJ(MF)"));
    // an absent optional number is no invalid number
    if (!numero.isEmpty() && !Validadores::ValidarCNPJ(numero))
        wAlerta(id, QStringLiteral("CNPJ"), QStringLiteral("Conteúdo inválido"), QStringLiteral("CNPJ(MF)"));
    return result;
}

void TFiscXmlWriter::wAlerta(const QString& id, const QString& tag, const QString& mensagem, const QString& descricao)
{
    QString alerta = Opcoes().FormatoAlerta;
    alerta.replace(QLatin1String("%TAG%"), tag);
    alerta.replace(QLatin1String("%ID%"), id);
    alerta.replace(QLatin1String("%MSG%"), mensagem);
    alerta.replace(QLatin1String("%DESCRICAO%"), Trim(descricao));
    if (!Trim(mensagem).isEmpty())
        ListaDeAlertas << alerta;
}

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
