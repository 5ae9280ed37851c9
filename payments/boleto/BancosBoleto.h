#pragma once
#include "payments/boleto/TitulosCobranca.h"

#include <QList>
#include <QString>
#include <memory>

// The banks a company can choose, keyed by the stored collection name (CBR_CONFIG.TIPOCOBRANCA:
// "cobNenhum", "cobBancoDoBrasil", "cobBancoSicoob", ...). Every name is listed; only the banks
// whose layouts are built here are available (the others are shown as not available and refused).
namespace boleto {

class TBancoBoleto;

struct TEntradaBanco
{
    QString Nome;      // "cobBancoDoBrasil"
    int Numero = 0;    // 1
    QString NomeBanco; // "Banco do Brasil"
    bool ComAPI = false;     // the bank offers online registration through its API
    bool Disponivel = false; // its layouts are built in this installation
};

class TRegistroBancos
{
public:
    // Every name in list order, "cobNenhum" first.
    static const QList<TEntradaBanco>& Todos();
    // The entry of a stored name (exact identifier); null when unknown.
    static const TEntradaBanco* Entrada(const QString& nome);
    // The bank's layouts; raises EBoleto for an unknown name, "cobNenhum" or a bank not built here.
    static std::unique_ptr<TBancoBoleto> Criar(const QString& nome);
    // The text of the settings screen's list: "(não definido)" for cobNenhum, else
    // "001 - Banco do Brasil [CNAB] - BancoDoBrasil", with " (não disponível nesta instalação)"
    // for a bank not built here.
    static QString Texto(const TEntradaBanco& e);
    // The default API version and scope of a bank.
    static QString VersaoAPIPadrao(const QString& nome);
    static QString ScopePadrao(const QString& nome);
};

// What differs from bank to bank.
class TBancoBoleto
{
public:
    virtual ~TBancoBoleto() = default;
    virtual QString Nome() const = 0;
    virtual int Numero() const = 0;
    virtual QString NomeBanco() const = 0;
    // The bank number's own check digit, printed after it ("001-9").
    int DigitoNumero() const;
    QString NumeroComDigito() const;

    // Raises EBoleto naming the setting that is missing or does not fit.
    virtual void ValidarBeneficiario(const TBeneficiarioBoleto& b) const = 0;
    // The nosso número with its check digit, digits only, as the bank keeps it.
    virtual QString NossoNumero(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const = 0;
    // The nosso número as printed on the slip ("1234567-8").
    virtual QString NossoNumeroImpresso(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const = 0;
    // The 25 digits of the bar code's free field.
    virtual QString CampoLivre(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const = 0;
    // "Agência / Código do Beneficiário" as printed.
    virtual QString AgenciaCodigo(const TBeneficiarioBoleto& b) const = 0;

    // CNAB 240: the file and batch layout versions, the 20 places of the agreement in the headers,
    // the 20 places of the nosso número in segment P (and T of the return), the wallet code.
    virtual QString VersaoArquivo240() const = 0;
    virtual QString VersaoLote240() const = 0;
    virtual QString Convenio240(const TBeneficiarioBoleto& b) const = 0;
    virtual QString NossoNumero240(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const = 0;
    virtual QString Carteira240(const TBeneficiarioBoleto& b) const = 0;
    // The nosso número read from the 20 places of segment T (digits, no padding).
    virtual QString NossoNumeroDe240(const QString& campo) const = 0;

    // CNAB 400: header, detail and trailer (each 400 characters, no line end).
    virtual QByteArray Header400(const TBeneficiarioBoleto& b, int sequencia, const QDate& data) const = 0;
    virtual QByteArray Detalhe400(const TBeneficiarioBoleto& b, const TTituloCobranca& t, int registro) const = 0;
    // The detail's record type in both files ('7' or '1') and where its nosso número is.
    virtual QChar TipoDetalhe400() const = 0;
    virtual int PosicaoNossoNumero400() const = 0;
    virtual int TamanhoNossoNumero400() const = 0;
};

// Helpers the banks share.
QString Zeros(const QString& digitos, int tamanho); // left zero-filled; raises when longer
int DigitoModulo11Banco(const QString& digitos);    // 11 - remainder, 10 and 11 give 0

} // namespace boleto
