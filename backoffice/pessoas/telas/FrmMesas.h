#pragma once
// "Mesas": the restaurant tables of the back office over TMesas, modal from the menu's
// "Configurações" > "Mesas" (MnMesas). List page: "Código" and "Nome da Mesa", "F2 | Gerar" (the
// question, then the quantity), "F3 | Alterar" (by the rights), F6 to the search box, Esc closes.
// Record page: the code and the name; "F5 | Gravar", "Esc | Cancelar".
#include "backoffice/pessoas/Mesas.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TTeclasTela;

namespace pessoas {

class TfrmMesas : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMesas(TDados& dados, QWidget* parent = nullptr);

    TMesas& Mesas() { return m_mesas; }
    int idx = 0;
    QString vOrdem = QStringLiteral("asc");
    bool EmCadastro() const;

    void Localiza();
    void TituloClick(int coluna);
    void btnGerarClick();
    void btnAlterarClick();
    void btnGravarClick();
    void btnCancelarClick();
    void AplicaPermissoes();

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tsLista = nullptr;
    QWidget* tsCadastro = nullptr;
    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnAlterar = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int atual() const;

    TDados& FDados;
    TMesas m_mesas;
    TTeclasTela* m_teclasLista = nullptr;
    TTeclasTela* m_teclasCadastro = nullptr;
    int m_editando = 0;
    bool m_mostrada = false;
};

} // namespace pessoas
