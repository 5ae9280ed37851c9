#include "backoffice/comum/VinculoCampos.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
QString textoDe(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}
} // namespace

TVinculoCampos::TVinculoCampos(TConjuntoDados& conjunto) : m_conjunto(conjunto) {}

void TVinculoCampos::Adicionar(TVinculo v)
{
    v.coluna = v.coluna.toUpper();
    m_vinculos.push_back(std::move(v));
    m_verificado = false;
}

void TVinculoCampos::Texto(QLineEdit* edit, const QString& coluna, bool maiusculas)
{
    TVinculo v{TTipo::Texto, edit, coluna, {}, {}, {}};
    v.maiusculas = maiusculas;
    if (maiusculas)
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
            const QString m = t.toUpper();
            if (m != t) {
                const int pos = edit->cursorPosition();
                edit->setText(m);
                edit->setCursorPosition(pos);
            }
        });
    Adicionar(std::move(v));
}

void TVinculoCampos::Lista(QComboBox* combo, const QString& coluna, const TItens& itens)
{
    combo->clear();
    for (const auto& [valor, caption] : itens) combo->addItem(caption, valor);
    Adicionar(TVinculo{TTipo::Lista, combo, coluna, itens, {}, {}});
}

void TVinculoCampos::Marca(QCheckBox* caixa, const QString& coluna, const QString& marcado, const QString& desmarcado)
{
    Adicionar(TVinculo{TTipo::Marca, caixa, coluna, {}, marcado, desmarcado});
}

void TVinculoCampos::Memo(QPlainTextEdit* memo, const QString& coluna)
{
    Adicionar(TVinculo{TTipo::Memo, memo, coluna, {}, {}, {}});
}

void TVinculoCampos::Segredo(QLineEdit* edit, const QString& coluna)
{
    edit->setEchoMode(QLineEdit::Password);
    Adicionar(TVinculo{TTipo::Segredo, edit, coluna, {}, {}, {}});
}

void TVinculoCampos::VerificarColunas()
{
    if (m_verificado) return;
    const QStringList colunas = m_conjunto.Colunas();
    m_ausentes.clear();
    for (TVinculo& v : m_vinculos) {
        v.ausente = !colunas.contains(v.coluna);
        v.campo->setEnabled(!v.ausente);
        if (v.ausente && !m_ausentes.contains(v.coluna)) m_ausentes << v.coluna;
    }
    if (!m_ausentes.isEmpty())
        TLog::Aviso(QStringLiteral("Vinculo"), QStringLiteral("colunas inexistentes na tabela"),
                    m_conjunto.Nome() + QStringLiteral(": ") + m_ausentes.join(QStringLiteral(", ")));
    m_verificado = true;
}

void TVinculoCampos::Mostrar(TVinculo& v, const QVariant& valor)
{
    const QString t = textoDe(valor);
    switch (v.tipo) {
    case TTipo::Texto:
    case TTipo::Segredo:
        static_cast<QLineEdit*>(v.campo)->setText(t);
        break;
    case TTipo::Memo:
        static_cast<QPlainTextEdit*>(v.campo)->setPlainText(t);
        break;
    case TTipo::Marca:
        static_cast<QCheckBox*>(v.campo)->setChecked(t.trimmed().compare(v.marcado, Qt::CaseInsensitive) == 0);
        break;
    case TTipo::Lista: {
        auto* combo = static_cast<QComboBox*>(v.campo);
        int indice = -1;
        for (int i = 0; i < v.itens.size(); ++i)
            if (v.itens[i].first.trimmed() == t.trimmed()) {
                indice = i;
                break;
            }
        combo->setCurrentIndex(indice);
        break;
    }
    }
}

QString TVinculoCampos::Mostrando(const TVinculo& v) const
{
    switch (v.tipo) {
    case TTipo::Texto:
    case TTipo::Segredo:
        return static_cast<const QLineEdit*>(v.campo)->text();
    case TTipo::Memo:
        return static_cast<const QPlainTextEdit*>(v.campo)->toPlainText();
    case TTipo::Marca:
        return static_cast<const QCheckBox*>(v.campo)->isChecked() ? v.marcado : v.desmarcado;
    case TTipo::Lista:
        return QString::number(static_cast<const QComboBox*>(v.campo)->currentIndex());
    }
    return {};
}

void TVinculoCampos::Carregar()
{
    VerificarColunas();
    for (TVinculo& v : m_vinculos) {
        v.carregado = v.ausente ? QVariant() : m_conjunto.Campo(v.coluna);
        Mostrar(v, v.carregado);
        v.mostrado = Mostrando(v);
    }
}

void TVinculoCampos::Cancelar()
{
    for (TVinculo& v : m_vinculos) Mostrar(v, v.carregado);
}

bool TVinculoCampos::Alterado() const
{
    for (const TVinculo& v : m_vinculos)
        if (!v.ausente && Mostrando(v) != v.mostrado) return true;
    return false;
}

const TVinculoCampos::TVinculo* TVinculoCampos::Achar(const QWidget* campo) const
{
    for (const TVinculo& v : m_vinculos)
        if (v.campo == campo) return &v;
    return nullptr;
}

QVariant TVinculoCampos::ValorDoCampo(const QWidget* campo) const
{
    const TVinculo* v = Achar(campo);
    if (!v) return {};
    switch (v->tipo) {
    case TTipo::Texto: {
        const QString t = static_cast<const QLineEdit*>(v->campo)->text();
        return v->maiusculas ? t.toUpper() : t;
    }
    case TTipo::Memo:
        return static_cast<const QPlainTextEdit*>(v->campo)->toPlainText();
    case TTipo::Marca:
        return Mostrando(*v);
    case TTipo::Lista: {
        const int i = static_cast<const QComboBox*>(v->campo)->currentIndex();
        return i < 0 || i >= v->itens.size() ? v->carregado : QVariant(v->itens[i].first);
    }
    case TTipo::Segredo: {
        const QString t = static_cast<const QLineEdit*>(v->campo)->text();
        if (t == v->mostrado) return v->carregado;
        if (t.isEmpty()) return QString();
        return TDados::Crypt(QStringLiteral("C"), t);
    }
    }
    return {};
}

void TVinculoCampos::Gravar()
{
    // Every value is worked out first, so a secret that cannot be protected leaves the row as it was.
    std::vector<std::pair<QString, QVariant>> valores;
    for (const TVinculo& v : m_vinculos) {
        // A field showing what it showed when loaded leaves its column as it is in the row.
        if (v.ausente || Mostrando(v) == v.mostrado) continue;
        valores.emplace_back(v.coluna, ValorDoCampo(v.campo));
    }
    for (const auto& [coluna, valor] : valores) m_conjunto.Define(coluna, valor);
}

QString TVinculoCampos::SegredoClaro(const QLineEdit* edit) const
{
    const TVinculo* v = Achar(edit);
    if (!v) return edit->text();
    if (edit->text() == v->mostrado && !v->mostrado.isEmpty()) return TDados::Crypt(QStringLiteral("D"), v->mostrado);
    return edit->text();
}
