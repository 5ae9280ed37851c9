#pragma once
#include "common/base/ServicoDialogo.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

// Qt dialogs (modal, centred on the active window).
class ServicoDialogoQt : public ServicoDialogo
{
public:
    int Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                  const QStringList& detalhes, const QString& rodape, int padrao) override;
    std::optional<QString> PedirTexto(const QString& titulo, const QString& chamada, const QString& texto,
                                      const QString& sufixo, const QString& rodape) override;
    // The status window (TfrmStatus) with the text, painted at once.
    std::unique_ptr<TEspera> AbrirEspera(const QString& texto) override;

    // Makes the Qt dialogs the service used when none is installed (the programs call it at start).
    static void TornarPadrao();
};

// Geometry of a message dialog, computed before it is built.
struct LayoutDialogo
{
    int largura = 620;
    int alturaDetalhes = 0;
    bool barraHorizontal = false;
    QVector<int> largurasBotoes;
    static LayoutDialogo Calcular(const QStringList& detalhes, const QStringList& botoes);
    static int LarguraDosDetalhes(const QStringList& detalhes);
};

// The dialog window itself.
class TFormDialogo : public QDialog
{
    Q_OBJECT
public:
    TFormDialogo(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                 const QStringList& detalhes, const QString& rodape, int padrao, QWidget* parent = nullptr);
    int Resultado() const { return FResultado; }
    static QColor CorDoTipo(TTipoDialogo tipo);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BotaoClick(int indice);
    int FResultado = -1;
};
