#pragma once
// The checkout window as the sale screen sees it: created by the installed maker for the sale it
// is handed, shown modally, and read afterwards (vFinalizou). Until the checkout installs its
// window, the stand-in says it is not available and never concludes a sale.
#include "common/base/Servico.h"

#include <QDialog>
#include <memory>

class TDados;

class TFechaVendaTela : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Handed in by the sale screen before the window is shown.
    QString vPessoa;
    int Tag = 1; // 2 when the company works with price tables
    int vCodigoVenda = 0;
    bool vTerminalCaixa = true; // false: an order terminal (no items dataset, second page)
    bool vNFCeEmitida = false;  // totals locked: an NFC-e was already issued for the sale
    // Read by the sale screen after the window closed: true only when the sale was concluded.
    bool vFinalizou = false;
    // Opens the sale's data; called once the fields above are set.
    virtual void AbrirVenda() {}
};

// The maker of the sale screen's checkout window, a named interface: the checkout's screen library
// installs it (TServico<TFabricaFechaVenda>, TfrmFechaVenda::Registrar); tests install their own.
class TFabricaFechaVenda
{
public:
    virtual ~TFabricaFechaVenda() = default;
    virtual std::unique_ptr<TFechaVendaTela> Criar(TDados& dados, QWidget* parent) = 0;
};
// The installed checkout, else the stand-in.
std::unique_ptr<TFechaVendaTela> CriarFechaVenda(TDados& dados, QWidget* parent);

class TfrmFechaVendaIndisponivel : public TFechaVendaTela
{
    Q_OBJECT
public:
    explicit TfrmFechaVendaIndisponivel(QWidget* parent = nullptr);
    static QString Texto();
};
