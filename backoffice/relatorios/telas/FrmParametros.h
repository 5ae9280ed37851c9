#pragma once
// The parameter form of the sales and purchase history reports over THistorico. The opener sets
// `vtipo` ("1" sales per customer, "2" per salesperson, "3" purchases, "4" the sales history; the
// menu item that opens it decides it, the person form passes the property "tipo" with the
// property "cliente"), and shows it modally. "Tipo" RESUMIDO/DETALHADO, the customer, salesperson
// and supplier lookups (0: all), "Informar Periodo" with its dates, "Ordernado Por"; "F4 |
// Imprimir" shows the report's preview, "Esc | Sair" closes. Every activation (also the return from
// a preview) puts the lookups back on "all" (the caller's customer only on the first) and the
// period on the first of the month through today.
#include "backoffice/relatorios/Historico.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class TDados;
class TRelatorioPintado;
class TTeclasTela;

class TFrmParametros : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmParametros(TDados& dados, QWidget* parent = nullptr);
    static void Registrar();
    // The report kind of a menu item ("MnHistoricodeVendas" "1", ...); empty when none.
    static QString TipoDoMenu(const QString& item);

    QString vtipo = QStringLiteral("1");

    QFrame* pnlTipo = nullptr;
    QFrame* pnlCliente = nullptr;
    QFrame* pnlVendedor = nullptr;
    QFrame* pnlFornecedor = nullptr;
    QFrame* pnlPeriodo = nullptr;
    QFrame* pnlOrdem = nullptr;
    QFrame* pnlSituacao = nullptr;
    QComboBox* cbTipo = nullptr;
    QComboBox* cbCliente = nullptr;
    QComboBox* cbVendedor = nullptr;
    QComboBox* cbFornecedor = nullptr;
    QCheckBox* chkPeriodo = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QComboBox* cbOrdem = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSair = nullptr;

    // The layout of `vtipo` (caption, panels, orderings); done when the form is shown.
    void FormShow();
    // The defaults of an activation.
    void FormActivate();
    // The parameters as the controls hold them.
    TParametrosHistorico Parametros() const;
    // The report variable "PARAMETRO".
    QString frxReportGetValue(const QString& variavel) const;
    // The datasets opened and the report built (null after the error message).
    std::unique_ptr<TRelatorioPintado> MontarRelatorio();
    // "F4 | Imprimir": the report built and previewed, then the defaults again.
    void GerarRelatorio();
    THistorico& Historico() { return m_historico; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    static void preencher(QComboBox* cb, const QVector<QPair<int, QString>>& itens);

    TDados& m_dados;
    THistorico m_historico;
    TTeclasTela* m_teclas = nullptr;
    bool m_mostrado = false;
    bool m_primeiraAtivacao = true;
    bool m_ativando = false;
};
