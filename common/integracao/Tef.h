#pragma once
// What the data module needs of the point of sale's card-payment (TEF) form to start TEF.
// The payments subsystem provides the form (deriving from TFrmTefBase) and installs the
// program's TEF (TTefPrograma: the form's maker and the power-failure undo).
#include "common/base/FiscException.h"
#include "common/base/Servico.h"

#include <QString>

#include <memory>

// TEF asked for in a program that has none, or a function its front does not offer.
class ETefIndisponivel : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

struct TConfigTef
{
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
    // The shop's environment (its NFC-e's): only a terminal in homologation may use the training
    // sandbox's card simulator.
    bool FHomologacao = false;
};

class TFrmTefBase
{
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
    virtual void Administrativo()
    {
        throw ETefIndisponivel("Função administrativa TEF não disponível neste programa.");
    }
};

// The program's TEF, installed (TServico<TTefPrograma>) by the payments subsystem in the programs
// that have it; a program without TEF installs none.
class TTefPrograma
{
public:
    virtual ~TTefPrograma() = default;
    // Creates the TEF form.
    virtual std::unique_ptr<TFrmTefBase> CriarFrmTef() = 0;
    // Undoes the transactions a power failure left pending in `pasta`; answers how many. Must
    // not raise. None by default.
    virtual int DesfazerPendentesPorQuedaDeEnergia(const QString& pasta);

    // The installed one; null in a program without TEF.
    static TTefPrograma* Buscar() { return TServico<TTefPrograma>::Buscar(); }
};

class TTefInicio
{
public:
    // The program's TEF form, created on first start and kept until the program ends.
    static TFrmTefBase* FrmTef();
    static TFrmTefBase* CriarSeFaltar();
    static void Liberar(); // end of the program (and tests)
};
