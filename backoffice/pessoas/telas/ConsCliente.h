#pragma once
// Customer look-up ("Consulta Cliente"): the active customers of the company in use, searched
// by the column whose title was clicked. Closing it in any way hands back the current row.
#include "common/dados/ConsultaCliente.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLineEdit;
class QTableWidget;
class TDados;

namespace pessoas {

class TfrmConsCliente : public QDialog, public ::TfrmConsCliente
{
    Q_OBJECT
public:
    explicit TfrmConsCliente(TDados& dados, QWidget* parent = nullptr);

    void ShowModal() override;
    static std::function<int(TfrmConsCliente&)> Exibir;

    void TituloClick(int coluna);
    void Localiza();
    int idx = 0;
    // TDados::CriaConsultaCliente is this look-up over the global data module.
    static void Instalar();

    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Linha { int codigo; QString razao, fantasia; };
    std::vector<Linha> FLinhas;
    TDados& FDados;
};

} // namespace pessoas
