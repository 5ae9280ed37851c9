#pragma once
// "Tabela de ICMS" over TTabelaIcms, modal from the Fiscal menu (MnTabelaICMS): one grid of the
// origin states ("UF>>", read-only) by the 27 destination states, the search "F6 | Localizar
// <<UF>>" over the origin. A rate typed in a cell is written and committed at once; a value that
// is not a number is refused and the cell keeps its old value. No row is added or removed. Without
// the edit right the grid is read-only.
#include "backoffice/fiscalfiles/taxtables/TabelaIcms.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

class TFrmICMS : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmICMS(TDados& dados, QWidget* parent = nullptr);
    // "TFrmICMS" in the screen registry.
    static void Registrar();

    tabelas::TTabelaIcms& Tabela() { return m_tabela; }
    void localiza();

    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void celulaAlterada(QTableWidgetItem* item);

    tabelas::TTabelaIcms m_tabela;
    bool m_preenchendo = false;
    bool m_mostrada = false;
};
