#pragma once
// "Nova entrada de mercadoria": how the goods of a new purchase arrived. Four cards (a click on any
// part of a card, or its number on the keyboard, chooses it); Esc cancels. Origins whose road is not
// installed in this program are hidden and their keys do nothing.
#include <QDialog>
#include <QHashFunctions>
#include <QSet>

class QFrame;

enum class TOrigemEntrada { oeCancelou = 0, oeArquivoXml = 1, oeChaveAcesso = 2, oeManifesto = 3, oeManual = 4 };
inline size_t qHash(TOrigemEntrada o, size_t seed = 0)
{
    return ::qHash(int(o), seed);
}

// The word the log writes for an origin ("cancelou", "arquivo XML"...).
QString PalavraOrigem(TOrigemEntrada o);

class TfrmOrigemEntrada : public QDialog
{
    Q_OBJECT
public:
    // `disponiveis`: the origins offered (the manual one always is).
    explicit TfrmOrigemEntrada(const QSet<TOrigemEntrada>& disponiveis, QWidget* parent = nullptr);

    // Shows the dialog modally (through the window service) and answers the origin.
    static TOrigemEntrada Escolher(const QSet<TOrigemEntrada>& disponiveis, QWidget* parent = nullptr);

    void Escolha(TOrigemEntrada o);
    TOrigemEntrada FEscolha = TOrigemEntrada::oeCancelou;
    QFrame* Cartao(TOrigemEntrada o) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QSet<TOrigemEntrada> m_disponiveis;
    QFrame* m_cartoes[5] = {};
};
