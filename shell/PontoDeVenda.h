#pragma once
// The main form of the point of sale until the sale screen registers itself ("TFrmTarnelo"):
// it asks for the login (Tag 0) at creation, like the sale screen does.
#include <QMainWindow>

class TfrmTarneloProvisorio : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmTarneloProvisorio(QWidget* parent = nullptr);
    // The login result: false when the program is ending.
    bool Logado() const { return FLogado; }

private:
    bool FLogado = false;
};

// The sale screen from its registered maker, else the stand-in above.
QWidget* CriarTelaDeVenda();
