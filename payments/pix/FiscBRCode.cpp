#include "payments/pix/FiscBRCode.h"

#include "common/base/FiscTexto.h"
#include "payments/pix/FiscPIXUtil.h"
#include "payments/pix/FiscPixException.h"

namespace {

const QString kMaxId = QStringLiteral("O ID máximo para EMV é 99");
const QString kMaxTamanho = QStringLiteral("O tamanho máximo para conteúdo EMV é 99");
const QString kEmvInvalida = QStringLiteral("String EMV inválida");
const QString kGuiPix = QStringLiteral("br.gov.bcb.pix");
const QString kGuiOutro = QStringLiteral("br.com.other");

QString doisDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The digits of `s`, or -1 when it is empty or holds anything else.
int numeroDe(const QString& s)
{
    if (s.isEmpty()) return -1;
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

} // namespace

// ---- TFiscTLV --------------------------------------------------------------------------

void TFiscTLV::Clear()
{
    fT = 0;
    fV.clear();
}

void TFiscTLV::Assign(const TFiscTLV& source)
{
    fT = source.fT;
    fV = source.fV;
}

void TFiscTLV::SetV(const QString& v)
{
    fV = v.left(99);
}

QString TFiscTLV::AsString() const
{
    return doisDigitos(fT) + doisDigitos(L()) + fV;
}

void TFiscTLV::SetAsString(const QString& texto)
{
    const int t = numeroDe(texto.left(2));
    const int l = numeroDe(texto.mid(2, 2));
    const QString v = texto.mid(4);
    if (texto.length() < 4 || t < 0 || l < 0 || v.length() != l) {
        Clear();
        throw EFiscPixException(QStringLiteral("String TLV inválida"));
    }
    fT = quint8(t);
    fV = v;
}

// ---- TFiscEMVList ----------------------------------------------------------------------

QString TFiscEMVList::GetValueID(int id) const
{
    if (id < 0 || id > 99) throw EFiscPixException(kMaxId);
    return fItens.value(id);
}

void TFiscEMVList::SetValueID(int id, const QString& valor)
{
    if (id < 0 || id > 99) throw EFiscPixException(kMaxId);
    if (valor.length() > 99) throw EFiscPixException(kMaxTamanho);
    if (valor.isEmpty())
        fItens.remove(id);
    else
        fItens.insert(id, valor);
}

void TFiscEMVList::ReadNextEMVChunk(const QString& texto, int& pos, QString& valor, int& id) const
{
    const int i = pos - 1;
    id = numeroDe(texto.mid(i, 2));
    if (id < 0 || texto.mid(i, 2).length() != 2) throw EFiscPixException(kEmvInvalida);
    const QString l = texto.mid(i + 2, 2);
    const int tamanho = numeroDe(l);
    if (l.length() != 2 || tamanho < 1 || tamanho > 99) throw EFiscPixException(kEmvInvalida);
    valor = texto.mid(i + 4, tamanho);
    pos += tamanho + 4;
}

void TFiscEMVList::Clear()
{
    fItens.clear();
}

QString TFiscEMVList::Serializar() const
{
    QString r;
    for (auto it = fItens.cbegin(); it != fItens.cend(); ++it) {
        const QString v = it.value().trimmed();
        if (v.isEmpty()) continue;
        r += doisDigitos(it.key()) + doisDigitos(int(v.length())) + v;
    }
    return r;
}

QString TFiscEMVList::GetAsString()
{
    return Serializar();
}

void TFiscEMVList::SetAsString(const QString& texto)
{
    Clear();
    const QString t = texto.trimmed();
    int pos = 1;
    while (pos < t.length()) {
        QString valor;
        int id = 0;
        ReadNextEMVChunk(t, pos, valor, id);
        SetValueID(id, valor);
    }
}

// ---- TFiscBRCode -----------------------------------------------------------------------

TFiscBRCode::TFiscBRCode()
{
    Clear();
}

void TFiscBRCode::Clear()
{
    TFiscEMVList::Clear();
    fAdditionalDataField.Clear();
    fMerchantAccountInformation.Clear();
    fMerchantAccountOtherInformation.Clear();
    fUnreservedTemplates.Clear();
    fTextoLido.clear();
    AddDefaultValues();
}

void TFiscBRCode::AddDefaultValues()
{
    SetPayloadFormatIndicator(1);
    SetMerchantCategoryCode(0);
    SetTransactionCurrency(986);
    SetCountryCode(QStringLiteral("BR"));
    SetTxId(QStringLiteral("***"));
}

void TFiscBRCode::ValidateTxID(const QString&) {}

void TFiscBRCode::Assign(const TFiscBRCode& source)
{
    TFiscEMVList::Assign(source);
    fIgnoreErrors = source.fIgnoreErrors;
    fAdditionalDataField.Assign(source.fAdditionalDataField);
    fMerchantAccountInformation.Assign(source.fMerchantAccountInformation);
    fMerchantAccountOtherInformation.Assign(source.fMerchantAccountOtherInformation);
    fUnreservedTemplates.Assign(source.fUnreservedTemplates);
    fTextoLido = source.fTextoLido;
}

void TFiscBRCode::RaiseError(const QString& msg) const
{
    if (!fIgnoreErrors) throw EFiscPixException(msg);
}

QString TFiscBRCode::campoObrigatorio(const QString& nome) const
{
    return QStringLiteral("Campo obrigatório, não informado: %1").arg(nome);
}

int TFiscBRCode::numero(int id) const
{
    return qMax(0, numeroDe(GetValueID(id)));
}

QString TFiscBRCode::GetAsString()
{
    if (PayloadFormatIndicator() == 0) RaiseError(campoObrigatorio(QStringLiteral("PayloadFormatIndicator")));
    if (!Contem(52)) RaiseError(campoObrigatorio(QStringLiteral("MerchantCategoryCode")));
    if (TransactionCurrency() == 0) RaiseError(campoObrigatorio(QStringLiteral("TransactionCurrency")));
    if (CountryCode().trimmed().isEmpty()) RaiseError(campoObrigatorio(QStringLiteral("CountryCode")));
    if (MerchantName().isEmpty()) RaiseError(campoObrigatorio(QStringLiteral("MerchantName")));
    if (MerchantCity().isEmpty()) RaiseError(campoObrigatorio(QStringLiteral("MerchantCity")));

    // Template 26. A sub 00 that came with a parsed code stays as it was.
    if (fMerchantAccountInformation.Count() > 0) {
        if (!fMerchantAccountInformation.Contem(0)) fMerchantAccountInformation.SetValueID(0, kGuiPix);
        TFiscEMVList t26;
        t26.Assign(fMerchantAccountInformation);
        QString texto = t26.GetAsString();
        // Too long for one object: the additional information gives way by the excess.
        const QString info = t26.GetValueID(2).trimmed();
        if (texto.length() > 99 && !info.isEmpty()) {
            const int excesso = int(texto.length()) - 99;
            t26.SetValueID(2, info.left(qMax(0, int(info.length()) - excesso)).trimmed());
            texto = t26.GetAsString();
        }
        SetValueID(26, texto); // still over 99: key and GUI alone do not fit
    } else {
        SetValueID(26, QString());
    }

    auto outroTemplate = [this](TFiscEMVList& lista, int id) {
        if (lista.Count() > 0) {
            if (!lista.Contem(0)) lista.SetValueID(0, kGuiOutro);
            SetValueID(id, lista.GetAsString());
        } else {
            SetValueID(id, QString());
        }
    };
    outroTemplate(fMerchantAccountOtherInformation, 27);
    SetValueID(62, fAdditionalDataField.Count() > 0 ? fAdditionalDataField.GetAsString() : QString());
    outroTemplate(fUnreservedTemplates, 80);
    return ComputeCRC();
}

QString TFiscBRCode::ComputeCRC()
{
    fItens.remove(63);
    const QString texto = Serializar() + QStringLiteral("6304");
    const QString crc = FiscPIXUtil::Crc16BRCode(texto);
    fItens.insert(63, crc);
    return texto + crc;
}

void TFiscBRCode::ValidateCRC()
{
    const QString lido = GetValueID(63).trimmed();
    if (!fTextoLido.isEmpty()) {
        const QString calculado =
            fTextoLido.length() > 4 ? FiscPIXUtil::Crc16BRCode(fTextoLido.left(fTextoLido.length() - 4)) : QString();
        if (!fTextoLido.endsWith(QStringLiteral("6304") + calculado) || lido != calculado)
            RaiseError(QStringLiteral("CRC inválido"));
        return;
    }
    ComputeCRC();
    if (GetValueID(63) != lido) RaiseError(QStringLiteral("CRC inválido"));
}

void TFiscBRCode::SetAsString(const QString& texto)
{
    TFiscEMVList::SetAsString(texto); // clears and re-applies the defaults first
    fMerchantAccountInformation.SetAsString(GetValueID(26));
    fMerchantAccountOtherInformation.SetAsString(GetValueID(27));
    fAdditionalDataField.SetAsString(GetValueID(62));
    fUnreservedTemplates.SetAsString(GetValueID(80));
    fTextoLido = texto.trimmed();
}

void TFiscBRCode::SetPayloadFormatIndicator(int v)
{
    alterado();
    SetValueID(0, v > 0 ? doisDigitos(v) : QString());
}

void TFiscBRCode::SetPointOfInformationMethod(int v)
{
    alterado();
    SetValueID(1, v > 0 ? doisDigitos(v) : QString());
}

void TFiscBRCode::SetMerchantAccountInformationCards(const QString& v)
{
    alterado();
    SetValueID(14, v.left(14));
}

void TFiscBRCode::SetMerchantCategoryCode(int v)
{
    if (v != 0 && (v < 100 || v > 9999)) throw EFiscPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    alterado();
    SetValueID(52, QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')));
}

void TFiscBRCode::SetTransactionCurrency(int v)
{
    alterado();
    SetValueID(53, v > 0 ? QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')) : QString());
}

Currency TFiscBRCode::TransactionAmount() const
{
    QString t = GetValueID(54).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::parse(t).value_or(Currency());
}

void TFiscBRCode::SetTransactionAmount(const Currency& v)
{
    alterado();
    SetValueID(54, v > Currency() ? FiscPIXUtil::FormatarValorPIX(v) : QString());
}

void TFiscBRCode::SetCountryCode(const QString& v)
{
    alterado();
    SetValueID(58, v.left(2).leftJustified(2, QLatin1Char(' ')).toUpper());
}

void TFiscBRCode::SetMerchantName(const QString& v)
{
    alterado();
    SetValueID(59, FiscTexto::RetirarAcentos(v.trimmed().left(25)));
}

void TFiscBRCode::SetMerchantCity(const QString& v)
{
    alterado();
    SetValueID(60, FiscTexto::RetirarAcentos(v.trimmed().left(15)));
}

void TFiscBRCode::SetPostalCode(const QString& v)
{
    alterado();
    SetValueID(61, FiscTexto::SomenteDigitos(v));
}

void TFiscBRCode::SetTxId(const QString& v)
{
    const QString t = v.trimmed();
    alterado();
    if (!t.isEmpty() && t != QLatin1String("***")) {
        ValidateTxID(t);
        fAdditionalDataField.SetValueID(5, t);
    } else {
        fAdditionalDataField.SetValueID(5, QStringLiteral("***"));
    }
}

void TFiscBRCode::SetCRC16(const QString& v)
{
    alterado();
    SetValueID(63, v.left(4).rightJustified(4, QLatin1Char('0')));
}

void TFiscBRCode::SetArbitraryInformation(const QString& v)
{
    alterado();
    fUnreservedTemplates.SetValueID(1, v.trimmed());
}

void TFiscBRCode::SetPixKey(const QString& v)
{
    if (FiscPIXUtil::DetectarTipoChave(v) == tchNenhuma) RaiseError(QStringLiteral("Chave Inválida: %1").arg(v));
    alterado();
    fMerchantAccountInformation.SetValueID(1, v.trimmed());
}

TFiscPIXTipoChave TFiscBRCode::PixKeyType() const
{
    return FiscPIXUtil::DetectarTipoChave(PixKey());
}

void TFiscBRCode::SetAdditionalInfo(const QString& v)
{
    alterado();
    fMerchantAccountInformation.SetValueID(2, FiscTexto::RetirarAcentos(v.trimmed()));
}

int TFiscBRCode::pss() const
{
    return qMax(0, numeroDe(fMerchantAccountInformation.GetValueID(3)));
}

void TFiscBRCode::Setpss(int v)
{
    alterado();
    if (v > 0) {
        const QString erro = FiscPIXUtil::ValidarPSS(v);
        if (!erro.isEmpty()) RaiseError(erro);
        fMerchantAccountInformation.SetValueID(3, QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0')));
    } else {
        fMerchantAccountInformation.SetValueID(3, QString());
    }
}

void TFiscBRCode::SetURL(const QString& v)
{
    QString u = v.trimmed();
    if (u.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) u = u.mid(8);
    alterado();
    fMerchantAccountInformation.SetValueID(25, u);
}

// ---- static and dynamic codes ----------------------------------------------------------

QString TFiscPIXQRCodeEstatico::GetAsString()
{
    if (PixKey().isEmpty()) RaiseError(campoObrigatorio(QStringLiteral("PixKey")));
    return TFiscBRCode::GetAsString();
}

void TFiscPIXQRCodeEstatico::ValidateTxID(const QString& txid)
{
    const QString erro = FiscPIXUtil::ValidarTxId(txid, 25, 0);
    if (!erro.isEmpty()) RaiseError(erro);
}

QString TFiscPIXQRCodeDinamico::GetAsString()
{
    if (URL().isEmpty()) RaiseError(campoObrigatorio(QStringLiteral("URL")));
    return TFiscBRCode::GetAsString();
}

void TFiscPIXQRCodeDinamico::AddDefaultValues()
{
    TFiscBRCode::AddDefaultValues();
    SetPointOfInformationMethod(12);
}

void TFiscPIXQRCodeDinamico::ValidateTxID(const QString& txid)
{
    const QString erro = FiscPIXUtil::ValidarTxId(txid, 35, 26);
    if (!erro.isEmpty()) RaiseError(erro);
}
