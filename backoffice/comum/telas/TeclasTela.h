#pragma once
// The keys of a back-office window: each function key given runs its action wherever the focus is
// inside the window (the fields first see it here), Enter moves to the next field as Tab does, and an
// amount field takes only digits and the characters given (pasted text still goes in and is read as
// typed). The filter lives with the window.
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QLineEdit;
class QWidget;

class TTeclasTela : public QObject
{
    Q_OBJECT
public:
    // Watches `janela` and every widget inside it (also those added later through Vigiar).
    explicit TTeclasTela(QWidget* janela);

    // Key `tecla` without modifiers runs `acao`.
    void Ao(int tecla, std::function<void()> acao);
    // Typed characters other than digits and `outros` are refused in `campo`.
    void CampoValor(QLineEdit* campo, const QString& outros = QStringLiteral(","));
    // A widget made after the window was watched.
    void Vigiar(QWidget* w);
    // Whether Enter moves to the next field (on by default).
    bool enterAvanca = true;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* m_janela;
    std::map<int, std::function<void()>> m_acoes;
    std::map<const QLineEdit*, QString> m_valores;
};
