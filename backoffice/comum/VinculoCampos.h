#pragma once
// Binds the fields of a window to the columns of one TConjuntoDados row: texts, lists whose
// stored value differs from the caption, check boxes, memos and secrets. Carregar() shows the
// row, Gravar() writes the fields back into it (the caller posts), Cancelar() shows the row as
// loaded again, Alterado() tells whether a field differs from what was loaded.
//
// A column the table lacks is named by Ausentes() (and written to the operation log); its field is
// disabled and never written. A secret field shows the stored (protected) value; left as loaded it
// keeps that value, a typed one is stored through TDados::Crypt "C" (a failure to protect stops
// Gravar with its exception: nothing of the row is changed) and read in clear through "D".
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TConjuntoDados;

class TVinculoCampos
{
public:
    using TItens = QList<QPair<QString, QString>>; // stored value, caption

    explicit TVinculoCampos(TConjuntoDados& conjunto);

    // A text field; `maiusculas` keeps what is typed in upper case.
    void Texto(QLineEdit* edit, const QString& coluna, bool maiusculas = false);
    // A list: each item's caption shown, its value stored. A stored value outside the list shows
    // no item (and is kept unless another item is chosen).
    void Lista(QComboBox* combo, const QString& coluna, const TItens& itens);
    // A check box: `marcado` stored when ticked, `desmarcado` otherwise.
    void Marca(QCheckBox* caixa, const QString& coluna, const QString& marcado = QStringLiteral("S"),
               const QString& desmarcado = QStringLiteral("N"));
    void Memo(QPlainTextEdit* memo, const QString& coluna);
    // A secret (masked) field.
    void Segredo(QLineEdit* edit, const QString& coluna);

    // The row's values into the fields; what they show now becomes the loaded state.
    void Carregar();
    // The fields into the row (TConjuntoDados::Define); the row must be in insert or edit.
    void Gravar();
    // Shows the loaded values again.
    void Cancelar();
    bool Alterado() const;

    // Bound columns the table lacks (known after the first Carregar).
    const QStringList& Ausentes() const { return m_ausentes; }
    // The clear text of a secret field: read back from the stored form when left as loaded, as
    // typed otherwise.
    QString SegredoClaro(const QLineEdit* edit) const;
    // The value a field would store now (a secret: its stored form only when left as loaded).
    QVariant ValorDoCampo(const QWidget* campo) const;

private:
    enum class TTipo { Texto, Lista, Marca, Memo, Segredo };
    struct TVinculo
    {
        TTipo tipo;
        QWidget* campo;
        QString coluna;
        TItens itens;
        QString marcado, desmarcado;
        bool maiusculas = false;
        bool ausente = false;
        QVariant carregado; // the row's value when loaded
        QString mostrado;   // what the field showed when loaded
    };
    void Adicionar(TVinculo v);
    void VerificarColunas();
    void Mostrar(TVinculo& v, const QVariant& valor);
    QString Mostrando(const TVinculo& v) const;
    const TVinculo* Achar(const QWidget* campo) const;

    TConjuntoDados& m_conjunto;
    std::vector<TVinculo> m_vinculos;
    QStringList m_ausentes;
    bool m_verificado = false;
};
