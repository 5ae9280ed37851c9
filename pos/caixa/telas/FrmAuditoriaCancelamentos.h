#pragma once
// "Auditoria de Cancelamentos do Tarnelo": the five audit reports over TAuditoriaCancelamentos, by
// period and, from the register summary, one cash batch (property "LoteFiltro"). Registered as
// "TfrmAuditoriaCancelamentos" (the back office's menu).
#include "pos/caixa/AuditoriaCancelamentos.h"

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace caixa {

class TfrmAuditoriaCancelamentos : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int LoteFiltro READ LoteFiltro WRITE SetLoteFiltro)
public:
    explicit TfrmAuditoriaCancelamentos(TDados& dados, QWidget* parent = nullptr);
    static void Registrar();

    int LoteFiltro() const { return m_auditoria.LoteFiltro; }
    void SetLoteFiltro(int lote);
    // The caption by the batch filter.
    void AjustaFiltro();
    // Builds and opens one report (the messages of an invalid period or an empty result instead).
    void Gerar(TAuditoriaCancelamentos::TRelatorio r);

    QDateEdit* dtIni = nullptr;
    QDateEdit* dtFim = nullptr;
    QPushButton* btnCancelamentos = nullptr;
    QPushButton* btnRanking = nullptr;
    QPushButton* btnItens = nullptr;
    QPushButton* btnEstornos = nullptr;
    QPushButton* btnSangrias = nullptr;
    // The path of the last report opened (tests).
    QString UltimoRelatorio;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TDados& FDados;
    TAuditoriaCancelamentos m_auditoria;
};

} // namespace caixa
