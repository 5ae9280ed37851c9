#pragma once
#include <QMainWindow>

class TTDI;

// Main window of the back office: the tabbed document area with its fixed home tab and the
// menu entries that exist so far.
class TfrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;
    TTDI* TDI() const { return FTDI; }

    void mnuEstadoBancoClick();
    void mnuCompactarBancoClick();

private:
    TTDI* FTDI = nullptr;
};
