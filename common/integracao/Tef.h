#pragma once
// What the data module needs of the point of sale's card-payment (TEF) form to start TEF.
// The payments subsystem provides the form (deriving from TFrmTefBase) and installs its
// factory and the power-failure undo in TTefInicio.
#include <QString>

#include <stdexcept>

#include <functional>
#include <memory>

struct TConfigTef {
    QString FLog;
    bool FAutoAtendimento = false;
    bool FImprimirViaReduzida = false;
    bool FConfirmarAutomaticamente = false;
    bool FSuportaDesconto = false;
    bool FSuportaSaque = false;
    QString FSwhRazaoSocial;
    QString FSwhCNPJ;
    QString FAplicacaoNome;
    QString FAplicacaoVersao;
    QString FEstRazaoSocial;
    QString FEstCNPJ;
    QString FTermCodEmpresa;
    QString FTermCodFilial;
    QString FTermCodTerminal;
    QString FTermPortaPinPad;
    QString FTermServidor;
    int FQRCodeItemIndex = 1;
    int FImprimeViaItemIndex = 0;
    int FTratamentoPendenteItemIndex = 0;
    int FTratamentoInicializacaoItemIndex = 1;
};

class TFrmTefBase {
public:
    virtual ~TFrmTefBase() = default;
    // True when the TEF component exists and reports itself initialised.
    virtual bool GetIniciado() const = 0;
    // Configures the component (errors of the component are raised as exceptions).
    virtual void ConfigurarTEF(const TConfigTef& cfg) = 0;
    // Working folder of the PayGo Web client, with a trailing separator.
    virtual QString DiretorioPGWeb() const = 0;
    // Selects the provider (ordinal in the component's list) and initialises it.
    virtual void AtivarTEF(int FTipo) = 0;
    // The provider's administrative menu (the sale screen's Ctrl+T). Fronts without one raise.
    virtual void Administrativo() { throw std::runtime_error("Função administrativa TEF não disponível neste programa."); }
};

class TTefInicio {
public:
    // Creates the TEF form; not set in programs without TEF.
    static std::function<std::unique_ptr<TFrmTefBase>()> CriarFrmTef;
    // Undoes the transactions a power failure left pending; answers how many. Must not raise.
    static std::function<int(const QString& pasta)> DesfazerPendentesPorQuedaDeEnergia;

    // The program's TEF form, created on first start and kept until the program ends.
    static TFrmTefBase* FrmTef();
    static TFrmTefBase* CriarSeFaltar();
    static void Liberar();   // end of the program (and tests)
};
