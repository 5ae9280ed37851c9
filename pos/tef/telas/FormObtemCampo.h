#pragma once
// One value typed by the operator during a TEF operation: length limits, a character class and a
// capture mask ("*" marks a typed position).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

// Results of the TEF dialogs.
enum TResultadoModal { mrOk = 1, mrCancel = 2, mrRetry = 4 };

enum TTipoCampo { tcoString, tcoNumeric, tcoCurrency, tcoAlfa, tcoAlfaNum, tcoDecimal };

class TFormObtemCampo : public QDialog
{
    Q_OBJECT
public:
    explicit TFormObtemCampo(QWidget* owner = nullptr);

    QString Titulo() const;
    void SetTitulo(const QString& titulo);
    QString Resposta() const;
    void SetResposta(const QString& resposta);
    QString Mascara() const { return fMascara; }
    void SetMascara(const QString& mascara);
    bool Ocultar() const;
    void SetOcultar(bool ocultar);

    int FTamanhoMaximo = 0;
    int FTamanhoMinimo = 0;
    TTipoCampo fTipoCampo = tcoString;

    int ShowModal() { return exec(); }
    // Closing with OK: refused (with its message) outside the length limits.
    void btOkClick();

    // The mask applied to the typed positions, literals only while more typed text follows.
    static QString AplicarMascara(const QString& mascara, const QString& bruto);
    static QString RemoverMascara(const QString& mascara, const QString& texto);

    QFrame* pTitulo = nullptr;
    QLabel* lTitulo = nullptr;
    QLineEdit* edtResposta = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btVoltar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void reject() override { done(mrCancel); }

private:
    void edtRespostaChange();
    bool EhValor() const { return fTipoCampo == tcoCurrency || fTipoCampo == tcoDecimal; }
    qint64 Centavos() const;

    QString fMascara;
    bool fAjustando = false;
};
