#pragma once
// The opening picture: shows CONFIG.TELA_ABERTURA (or the built-in picture) and closes after
// three seconds; a double-click chooses another picture (through ServicoJanelas; an empty answer
// is a cancel) unless customising is locked.
#include <QDialog>

class QLabel;
class QTimer;

class TfrmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    static constexpr int INTERVALO_MS = 3000;

    void CarregaImagem();
    void Image1DblClick();
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    bool ImagemPersonalizada() const { return FPersonalizada; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool FPersonalizada = false;
};
