#pragma once
// The SAT CF-e of a concluded sale, as the checkout's receipt issue runs it for a company issuing
// model 59 (TIPO_APLICATIVO "S", and "M"): the device checked, the CF-e filled from the receipt
// rows and the sale's payment lines, sent, and the device's answer stored.
//
// What survives a failure:
// - The session number of every send is drawn first and committed in NFCE_MASTER.SAT_SESSAO; a
//   later press on a row that has one and is not "T" first asks the device for that session
//   (ConsultarNumeroSessao): a sale the device accepted there (06000) is stored and nothing is sent
//   again, so an answer lost to a time-out, an exception or a crash never makes a second CF-e.
// - An accepted CF-e is stored with the finish of the sale in one commit (row "T" with the key, the
//   device's XML, number and serial; GravarFechamentoVenda("S"), zero lines gone) before its
//   receipt prints; a printer failure is shown and changes nothing stored.
// - Only a CF-e that carries its 44-digit key is stored.
#include "common/base/Currency.h"
#include "pos/nfce/emissao/EmissaoNFCe.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TDados;
class TDMSat;
class TLogNFCe;
class TEmissorNFCe;
struct TAmbienteEmissaoNFCe;

class TEmissaoCFe
{
public:
    TEmissaoCFe(TDados& dados, TDMSat& sat, TLogNFCe* log);

    // The whole path for the receipt row of the sale (the engine configured by ConfiguraSAT).
    // Raises with the text the operator sees after "Erro ao transmitir venda: ".
    void Emitir(const TPedidoCFe& pedido);

    // Pieces, public for the tests.
    // Fills the engine's CF-e from the receipt rows and the sale; "Erro ao processar pagamentos: "
    // + the cause on a line or payment it cannot fill. False when the receipt has no line.
    bool MontarCFe(const TVenda& venda, int cupom);
    // Sends the engine's CF-e; an engine exception comes back as "Ocorreu o seguinte erro ao
    // tentar enviar o CF-e:" with its text and the device's code and message.
    void EnviarCFe();
    // Stores the accepted CF-e and finishes the sale, in one commit.
    void GravarCFe(const QString& xml, const QDateTime& emissao, const QString& chave, int nCFe, int serie);

    // The CF-e's cash register number (0: this terminal's, TDados::idCaixa).
    int Caixa = 0;
    // The text shown when the receipt of a stored CF-e could not be printed (empty: printed).
    QString ErroImpressao;
    // The CF-e came from the session left by an earlier press (nothing was sent this time).
    bool Recuperado = false;

private:
    void gravarAceito();
    void alerta(const QString& texto);

    TDados& m_dados;
    TDMSat& m_sat;
    TLogNFCe* m_log;
    const TVenda* m_venda = nullptr;
    int m_cupom = 0;
};

// The CF-e steps of the receipt issue over the SAT data module (ConfiguraSAT before the receipt
// rows, then TEmissaoCFe).
void PreencherCFe(TServicosEmissaoNFCe& s, TDados& dados, TDMSat& sat, TLogNFCe* log);

// The issuer the programs install: the NF-e data module's, with the CF-e steps of the program's
// SAT data module (dmSat).
std::unique_ptr<TEmissorNFCe> EmissorNFCeComSAT();
// The same steps added to an issuer's environment (its `completar` keeps what it did).
void AcrescentarCFe(TAmbienteEmissaoNFCe& ambiente, std::function<TDMSat*()> sat);

// "Testar SAT" of the terminals form over the program's SAT data module (TServico<TTesteSat>).
void InstalarTesteSat();
