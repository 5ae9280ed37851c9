#pragma once
// The NFC-e of a sale's consumer receipt: the sale as its step read it (its customer, total and
// payment lines), the receipt rows (NFCE_MASTER, NFCE_DETALHE), the company, the sale settings,
// the terminal, the customer and the products read once and mapped group by group into the
// engine's document tree (MapeadoresNFCe.h), then the XML generated. Signing, validating,
// sending and printing belong to the caller.
//
// The builder copies what the rows hold; the tax authority's rules are checked later by the
// engine's validation. Every failure while the document is built raises EMontarNFCe whose
// message is "Erro:" followed by the cause.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class TDados;
class TFiscNFeServicos;
class TNFe;
struct TVenda;

class EMontarNFCe : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// A receipt built again long after its sale (the back office's NFC-e screen), on any computer:
// the row is found by its code (a receipt grouped from documents has no sale); its series is the
// row's; the issue time and the contingency data of its first build are kept in the row (each
// written once, by a guarded update committed at once) and reused by every later build, so that
// the key, dhEmi and dhCont stay those of the first build and of any copy printed in
// contingency. A row without a stored issue time whose stored document has the row's key takes
// that document's times (the checkout's copy). The contingency data that cannot be read or
// recorded stop the build ("Erro:" + cause). Besides: procEmi 0 and the program's verProc,
// CSOSN 102 in place of an invalid one, the reduced IBS/CBS rates of CST 200 lines, no ICMS in
// the totals of a simple-regime company, one cash entry of the receipt's total when no line was
// paid, and the change as the paid sum less the total.
struct TReconstrucaoNFCe
{
    int Codigo = 0;  // NFCE_MASTER.CODIGO
    QString VerProc; // cut to 20 characters
};

// How the receipt can be issued right now.
enum class TStatusEmissaoNFCe { Online, Offline, ContingenciaManual };

// Approximate taxes of the receipt for the DANFCe footer (vTribFed includes the imported part).
struct TTributosDANFCe
{
    bool informar = false; // the terminal's printer type prints them ("1" or "2")
    Currency vTribFed;
    Currency vTribEst;
    Currency vTribMun;
};

class TMontarNFCe
{
public:
    TMontarNFCe(TDados& dados, TFiscNFeServicos& motor);

    // Form of issue: the terminal's manual contingency (VENDAS_TERMINAIS.CONTINGENCIA "S")
    // first, then the authority's status service; only an answer 107 is online, any other
    // answer or a failure of the call is offline. Replaceable (the engine data module's own
    // evaluation, tests).
    std::function<TStatusEmissaoNFCe()> AvaliarEmissao;
    // The default evaluation above.
    TStatusEmissaoNFCe AvaliarEmissaoPadrao();

    // "ON" or "OFF": the form of issue the document takes (tpEmis 1 or 9).
    QString TipoEmissao = QStringLiteral("ON");
    // Issued offline after a failed send: the contingency sentence opens infCpl.
    bool voffline = false;
    // When false the form of issue is not asked again and TipoEmissao is used as it stands
    // (a document rebuilt offline after a send without answer).
    bool ConsultarEmissao = true;
    // An "ALERTA" for the receipt's log (receipt code, sale, text): the receipt and sale totals
    // differ and the payment went out as one cash entry.
    std::function<void(int cupom, int venda, const QString& mensagem)> Alertar;
    // Status the last evaluation gave.
    TStatusEmissaoNFCe UltimoStatus = TStatusEmissaoNFCe::Online;
    // Set: the build is a rebuild of that receipt row (see TReconstrucaoNFCe). `venda` is then the
    // receipt's sale as read (an empty one for a receipt without sale) with the receipt's customer.
    std::optional<TReconstrucaoNFCe> Reconstrucao;

    // Builds the receipt of the sale into the engine (its list then holds exactly this one
    // document, generated). `numero`: the receipt's NUMERO as text. The sale is not read again.
    void MontarNFCe(const TVenda& venda, const QString& numero);

    // What the last build decided.
    bool ReformaAtiva() const { return m_reforma; }
    // The last rebuild went out in offline contingency (tpEmis 9).
    bool EmContingencia() const { return m_contingencia; }
    const TTributosDANFCe& TributosDANFCe() const { return m_tributos; }
    // Text of the fiscal note written for a CST 20 item.
    static QString TextoCreditoPresumido();
    static QString TextoContingencia();
    // The justification of a rebuild in contingency when the row keeps none.
    static QString JustificativaContingencia();
    // verProc of the back office's rebuilds: "Corvelo " + the program's build, cut to 20.
    static QString VersaoProcesso(const QString& build);

    // The reform gate at a moment: on from 1 April 2026 or outside production, off when the
    // company switched the reform off.
    static bool PortaReforma(const QDate& hoje, int ambiente, bool ativarReforma);
    // A rate kept as text or number ("0,1", "0.1", 0.1) read without the locale; nullopt when
    // it is not a number.
    static std::optional<Currency> LerAliquota(const QVariant& v);

private:
    void Montar(const TVenda& venda, const QString& numero);

    TDados& m_dados;
    TFiscNFeServicos& m_motor;
    bool m_reforma = false;
    bool m_contingencia = false;
    TTributosDANFCe m_tributos;
};
