#pragma once
// The CT-e data module of the back office: its engine `FiscCTe`, `ConfiguraCTe` (the current
// company's settings copied into the engine before every operation) and `FiscCTeStatusChange`
// (the engine's status as a text for the waiting popup). An operation runs through `Executar`: on
// a worker thread, while the screen thread waits without taking input (the popup repaints, no
// click reaches a screen, a second operation is refused).
#include "fiscal/cte/services/FiscCTe.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class TDados;

// Where the module shows what the engine is doing: the program gives a popup; without one nothing
// is shown. Called on the screen thread.
class IStatusCTe
{
public:
    virtual ~IStatusCTe() = default;
    virtual void Mostrar(const QString& texto) = 0;
    virtual void Esconder() = 0;
};

// What the DACTE printer is given (kept for the printer of the document).
struct TDACTEConfig
{
    QString PathPDF;
    QString Logo;
    bool ExpandeLogoMarca = false;
    QString TipoDACTE = QStringLiteral("retrato");
    QString Sistema;
    QString Site;
};

class TdmCTe : public QObject
{
public:
    TdmCTe(QObject* dono, TDados& dados);
    ~TdmCTe() override;

    TFiscCTe FiscCTe;
    TDACTEConfig FiscCTeDACTeRL1;

    // Copies the current company's settings (VENDAS_PARAMETROS, EMPRESA, CONFIG, the technical
    // responsible) into the engine; no document is cleared or loaded. Raises when the company has
    // no settings row or a protected column cannot be read back.
    void ConfiguraCTe();
    // The engine's OnStatusChange: the text of its status to the popup (hidden when idle).
    void FiscCTeStatusChange();
    // The popup text of a status: empty to hide, no value for a status that changes nothing.
    static std::optional<QString> TextoStatus(TStatusFiscCTe AStatus);

    // ConfiguraCTe, then the operation on a worker thread; this thread waits, handling only
    // what is not user input (the popup's texts and paint). The operation's failure is raised
    // here. A call while another runs raises "Operação do CT-e em andamento.".
    void Executar(const std::function<void(TFiscCTe&)>& AOperacao);
    bool Executando() const { return FExecutando; }

    void SetStatus(IStatusCTe* s) { FStatus = s; }
    // The last text shown ("" when hidden).
    QString TextoAtual() const { return FTexto; }

private:
    void aplicarStatus(TStatusFiscCTe s);

    TDados& FDados;
    IStatusCTe* FStatus = nullptr;
    QString FTexto;
    bool FExecutando = false;
};

// The program's instance, made at the back office's start (null before).
extern TdmCTe* dmCTe;

// The factory of the module registry ("TdmCTe"): the module over the program's data module, with
// the status popup given (may be null).
// Runs `AAcao` now when this is `AAlvo`'s thread, else queued to it (dropped if `AAlvo` is gone).
void NaLinhaDe(QObject* AAlvo, const std::function<void()>& AAcao);

// Runs `AOperacao` on a worker thread while this (the screen) thread waits, painting but taking
// no user input; the operation's exception reaches the caller.
void ExecutarEmTrabalhador(const std::function<void()>& AOperacao);

QObject* CriarDmCTe(QObject* dono, IStatusCTe* status);
