#pragma once
#include "common/base/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The national service declaration (DPS) and the cancellation request of an NFS-e, as values the
// writer turns into XML. Texts are kept as given; the writer trims them and leaves out the
// optional ones that are empty.
namespace fisc::nfse {

inline constexpr const char* kNamespaceNFSe = "http://www.sped.fazenda.gov.br/nfse";
inline constexpr const char* kVersaoNFSe = "1.01";

enum class TAmbienteNFSe { Producao = 1, Homologacao = 2 };

// Standing of the provider in the Simples Nacional (opSimpNac).
enum class TOpSimpNac { NaoOptante = 1, MEI = 2, MEEPP = 3 };

// How the approximate taxes of the note are declared (totTrib).
enum class TTotTrib {
    NaoInformar, // indTotTrib 0
    PercentualSimples, // pTotTribSN
    Percentuais,       // pTotTrib: federal, state and municipal percentages
};

struct TEnderecoNFSe
{
    QString cMun; // IBGE, 7 digits
    QString CEP;  // 8 digits
    QString xLgr, nro, xCpl, xBairro;
    bool Vazio() const { return xLgr.trimmed().isEmpty(); }
};

struct TPrestadorDPS
{
    QString CNPJ; // one of CNPJ and CPF
    QString CPF;
    QString IM; // written only when not empty (registered)
    // Name and address: the national register holds them for an issuing provider (tpEmit 1);
    // they are written only when the provider is not the issuer.
    QString xNome;
    TEnderecoNFSe end;
    QString fone, email;
    TOpSimpNac opSimpNac = TOpSimpNac::NaoOptante;
    int regApTribSN = 0; // 1..3, ME/EPP only; 0: not written
    int regEspTrib = 0;
};

struct TTomadorDPS
{
    QString CNPJ;
    QString CPF;
    QString IM;
    QString xNome;
    TEnderecoNFSe end;
    QString fone, email;
    bool Informado() const { return !CNPJ.trimmed().isEmpty() || !CPF.trimmed().isEmpty(); }
};

struct TServicoDPS
{
    QString cLocPrestacao; // IBGE of the place of the service
    QString cTribNac;      // 6 digits (item, sub-item, national detail)
    QString cTribMun;      // 3 digits, optional
    QString xDescServ;
    QString cNBS;        // 9 digits
    QString cIntContrib; // optional
};

struct TValoresDPS
{
    Currency vServ;
    Currency vDescIncond; // written when above 0
    int tribISSQN = 1;    // 1 taxable
    int tpRetISSQN = 1;   // 1 not withheld, 2 by the taker
    std::optional<Currency> pAliq;
    TTotTrib totTrib = TTotTrib::NaoInformar;
    Currency pTotTribSN;
    Currency pTotTribFed, pTotTribEst, pTotTribMun;
};

struct TIBSCBSDPS
{
    bool Informado = false;
    QString cIndOp; // 6 digits
    int indFinal = 1;
    int indDest = 0; // 0: the taker is the recipient
    QString CST;     // 3 digits
    QString cClassTrib; // 6 digits
};

struct TDPS
{
    TAmbienteNFSe tpAmb = TAmbienteNFSe::Homologacao;
    QDateTime dhEmi; // written in its own offset, whole seconds
    QString verAplic;
    QString serie;
    qint64 nDPS = 0;
    QDate dCompet;
    int tpEmit = 1; // 1 the provider issues
    QString cLocEmi;
    TPrestadorDPS prest;
    TTomadorDPS toma;
    TServicoDPS serv;
    TValoresDPS valores;
    TIBSCBSDPS IBSCBS;

    // "DPS" + cLocEmi + kind of registration (1 CPF, 2 CNPJ) + the registration in 14 digits +
    // series in 5 + number in 15.
    QString Id() const;
};

// Cancellation (event 101101) of an issued NFS-e.
struct TPedidoCancelamentoNFSe
{
    TAmbienteNFSe tpAmb = TAmbienteNFSe::Homologacao;
    QString verAplic;
    QDateTime dhEvento;
    QString CNPJAutor; // one of both
    QString CPFAutor;
    QString chNFSe;
    int nPedRegEvento = 1;
    int cMotivo = 1; // 1 error in the issue, 2 service not provided, 9 other
    QString xMotivo; // 15 to 255 characters

    static constexpr const char* kTipoEvento = "101101";
    static constexpr const char* kDescricao = "Cancelamento de NFS-e";
    // "PRE" + key + event type + request number in 3 digits.
    QString Id() const;
};

// Only the digits of a text.
QString SoDigitos(const QString& s);

} // namespace fisc::nfse
