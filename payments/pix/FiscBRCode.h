#pragma once
#include "common/base/Currency.h"
#include "payments/pix/FiscPIXTipos.h"

#include <QMap>
#include <QString>

// BR Code of PIX: the EMV QR Code (merchant-presented mode) payload laid out by the central
// bank's BR Code manual. Lengths count characters; the CRC is computed over the UTF-8 bytes
// of the text, and a built code is ASCII (merchant name, city and additional information lose
// their accents).

// One tag-length-value element.
class TFiscTLV
{
public:
    TFiscTLV() { Clear(); }
    void Clear();
    void Assign(const TFiscTLV& source);

    quint8 T() const { return fT; }
    void SetT(quint8 t) { fT = t; }
    const QString& V() const { return fV; }
    // Keeps at most the first 99 characters.
    void SetV(const QString& v);
    int L() const { return int(fV.length()); }

    QString AsString() const;
    // Tag and length from the first four characters; the rest must have exactly that length.
    // On failure the element is cleared and "String TLV inválida" raised.
    void SetAsString(const QString& texto);

private:
    quint8 fT = 0;
    QString fV;
};

// Ordered list of EMV data objects keyed by ID ("00" to "99").
class TFiscEMVList
{
public:
    virtual ~TFiscEMVList() = default;

    QString GetValueID(int id) const;
    // An empty value removes the entry.
    void SetValueID(int id, const QString& valor);
    bool Contem(int id) const { return fItens.contains(id); }
    int Count() const { return int(fItens.size()); }
    // Reads one object at the 1-based position `pos`, which it advances.
    void ReadNextEMVChunk(const QString& texto, int& pos, QString& valor, int& id) const;

    virtual void Clear();
    virtual QString GetAsString();
    virtual void SetAsString(const QString& texto);
    QString AsString() { return GetAsString(); }
    void Assign(const TFiscEMVList& source) { fItens = source.fItens; }

protected:
    // The list serialiser: ascending IDs, trimmed values, empty ones skipped.
    QString Serializar() const;

    QMap<int, QString> fItens;
};

class TFiscBRCode : public TFiscEMVList
{
public:
    TFiscBRCode();
    ~TFiscBRCode() override = default;
    TFiscBRCode(const TFiscBRCode&) = delete;
    TFiscBRCode& operator=(const TFiscBRCode&) = delete;

    void Clear() override;
    QString GetAsString() override;
    void SetAsString(const QString& texto) override;
    virtual void AddDefaultValues();
    virtual void ValidateTxID(const QString& txid);

    void Assign(const TFiscBRCode& source);
    QString ComputeCRC();
    // A parsed code is checked over the text as it was received (CRC over everything before
    // the last four characters, compared with field 63 character for character); a code
    // built or changed through its properties is checked by computing its CRC again.
    void ValidateCRC();
    void RaiseError(const QString& msg) const;

    bool IgnoreErrors() const { return fIgnoreErrors; }
    void SetIgnoreErrors(bool v) { fIgnoreErrors = v; }

    TFiscEMVList& AdditionalDataField() { return fAdditionalDataField; }
    TFiscEMVList& MerchantAccountInformation() { return fMerchantAccountInformation; }
    TFiscEMVList& MerchantAccountOtherInformation() { return fMerchantAccountOtherInformation; }
    TFiscEMVList& UnreservedTemplates() { return fUnreservedTemplates; }

    int PayloadFormatIndicator() const { return numero(0); }
    void SetPayloadFormatIndicator(int v);
    int PointOfInformationMethod() const { return numero(1); }
    void SetPointOfInformationMethod(int v);
    QString MerchantAccountInformationCards() const { return GetValueID(14); }
    void SetMerchantAccountInformationCards(const QString& v);
    int MerchantCategoryCode() const { return numero(52); }
    void SetMerchantCategoryCode(int v);
    int TransactionCurrency() const { return numero(53); }
    void SetTransactionCurrency(int v);
    Currency TransactionAmount() const;
    void SetTransactionAmount(const Currency& v);
    QString CountryCode() const { return GetValueID(58); }
    void SetCountryCode(const QString& v);
    QString MerchantName() const { return GetValueID(59); }
    void SetMerchantName(const QString& v);
    QString MerchantCity() const { return GetValueID(60); }
    void SetMerchantCity(const QString& v);
    QString PostalCode() const { return GetValueID(61); }
    void SetPostalCode(const QString& v);
    QString TxId() const { return fAdditionalDataField.GetValueID(5); }
    void SetTxId(const QString& v);
    QString CRC16() const { return GetValueID(63); }
    void SetCRC16(const QString& v);
    QString ArbitraryInformation() const { return fUnreservedTemplates.GetValueID(1); }
    void SetArbitraryInformation(const QString& v);

    // Template 26.
    QString PixKey() const { return fMerchantAccountInformation.GetValueID(1); }
    void SetPixKey(const QString& v);
    TFiscPIXTipoChave PixKeyType() const;
    QString AdditionalInfo() const { return fMerchantAccountInformation.GetValueID(2); }
    void SetAdditionalInfo(const QString& v);
    int pss() const;
    void Setpss(int v);
    QString URL() const { return fMerchantAccountInformation.GetValueID(25); }
    void SetURL(const QString& v);

protected:
    int numero(int id) const;
    void alterado() { fTextoLido.clear(); }
    QString campoObrigatorio(const QString& nome) const;

private:
    bool fIgnoreErrors = false;
    TFiscEMVList fAdditionalDataField;
    TFiscEMVList fMerchantAccountInformation;
    TFiscEMVList fMerchantAccountOtherInformation;
    TFiscEMVList fUnreservedTemplates;
    QString fTextoLido; // the text last parsed, until a property changes
};

// Static code: the receiver's PIX key, made locally.
class TFiscPIXQRCodeEstatico : public TFiscBRCode
{
public:
    TFiscPIXQRCodeEstatico() { Clear(); }
    QString GetAsString() override;
    void AddDefaultValues() override { TFiscBRCode::AddDefaultValues(); }
    void ValidateTxID(const QString& txid) override;
};

// Dynamic code: the location URL of a charge created at a PSP.
class TFiscPIXQRCodeDinamico : public TFiscBRCode
{
public:
    TFiscPIXQRCodeDinamico() { Clear(); }
    QString GetAsString() override;
    void AddDefaultValues() override;
    void ValidateTxID(const QString& txid) override;
};
