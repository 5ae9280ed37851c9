#pragma once
// Customer look-up ("Consulta Cliente"): the active customers of the company in use, searched
// by the column whose title was clicked (TConsultaClientes). Enter or a double click hands back the
// current row; Esc closes without a choice. Shown through ServicoJanelas.
#include "backoffice/pessoas/ConsultaClientes.h"
#include "common/dados/ConsultaCliente.h"

#include <QDialog>
#include <vector>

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

    void TituloClick(int coluna);
    void Localiza();
    int idx = 0;
    // Installs this look-up as the data module's customer search screen (TFabricaConsultaCliente),
    // over the data module that asks, owned by the active window.
    static void Registrar();

    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::vector<TClienteConsulta> FLinhas;
    TConsultaClientes FConsulta;
};

// Installs the look-up as the data module's customer search (TDados::ConsultaCliente) of the program:
// the back office, the point of sale and the pre-sale terminal call it in their composition.
void CriaConsultaCliente();

} // namespace pessoas
