#pragma once
// The windows of the WhatsApp hand-off (TJanelasWhatsApp): the number dialog TFormNumeroZap and
// the question between printing and sending a document, with command links. Both are shown
// through ServicoJanelas when the program's dialogs are the Qt ones; with an automatic or scripted
// dialog service (a run without a user, a test) that service answers instead.
#include "common/relatorios/WhatsApp.h"

#include <QDialog>

class QCommandLinkButton;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormNumeroZap : public QDialog
{
    Q_OBJECT
public:
    // `aSugestao`: the digits first shown in the box; `aContexto`: the customer's name.
    static TFormNumeroZap* CriarDialogo(const QString& aTitulo, const QString& aSugestao, const QString& aContexto,
                                        QWidget* parent = nullptr);
    // The digits typed.
    QString Digitado() const;

    QLineEdit* FEdit = nullptr;
    QLabel* FLblDica = nullptr;
    QLabel* FLblEstado = nullptr;
    QPushButton* FBtnOk = nullptr;
    QPushButton* FBtnCancelar = nullptr;

    void AoMudarTexto();

protected:
    void keyPressEvent(QKeyEvent* e) override; // AoTecla: Esc cancels

private:
    TFormNumeroZap(const QString& aTitulo, const QString& aSugestao, const QString& aContexto, QWidget* parent);
};

class TFormDestinoDocumento : public QDialog
{
    Q_OBJECT
public:
    TFormDestinoDocumento(const QString& aTitulo, const QString& aPergunta, QWidget* parent = nullptr);
    TDestinoDocumento Escolha() const { return FEscolha; }
    void Escolher(TDestinoDocumento d);

    QCommandLinkButton* btnImprimir = nullptr;
    QCommandLinkButton* btnWhatsApp = nullptr;
    QCommandLinkButton* btnCancelar = nullptr;

private:
    TDestinoDocumento FEscolha = TDestinoDocumento::ddCancelar;
};

class TJanelasWhatsAppQt : public TJanelasWhatsApp
{
public:
    std::optional<QString> PedirNumero(const QString& titulo, const QString& sugestao, const QString& contexto) override;
    TDestinoDocumento PerguntarDestino(const QString& titulo, const QString& pergunta) override;
    static void Instalar();
};
