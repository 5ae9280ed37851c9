#include "common/ui/TelaRegistrada.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The menu entry given to a maker opened from another screen (no menu item asked for it).
const TItemMenu& itemDaTela(const QString& classe)
{
    static std::u16string nome;
    static TItemMenu item{u"", u"", nullptr, nullptr, u"", TModoItem::Modal, nullptr};
    nome = classe.toStdU16String();
    item.nome = nome.c_str();
    item.caption = nome.c_str();
    item.classe = nome.c_str();
    return item;
}

// A screen that is not a dialog runs inside a modal frame. Answers whether a dialog was accepted.
bool executarModal(QWidget* w, QWidget* parent)
{
    if (auto* d = qobject_cast<QDialog*>(w)) return ServicoJanelas::Atual().Exibir(*d) == QDialog::Accepted;
    QDialog moldura(parent);
    moldura.setWindowTitle(w->windowTitle());
    auto* v = new QVBoxLayout(&moldura);
    v->setContentsMargins(0, 0, 0, 0);
    w->setParent(&moldura);
    v->addWidget(w);
    QObject::connect(w, &QObject::destroyed, &moldura, &QDialog::reject);
    QPointer<QWidget> vivo(w);
    ServicoJanelas::Atual().Exibir(moldura);
    if (vivo) vivo->setParent(nullptr);
    return false;
}

} // namespace

bool AbrirTelaRegistrada(const QString& classe, const QString& titulo, int produto, QWidget* parent)
{
    return AbrirTelaRegistrada(classe, titulo, QVariantMap{{QStringLiteral("produto"), produto}}, parent);
}

bool AbrirTelaRegistrada(const QString& classe, const QString& titulo, const QVariantMap& propriedades, QWidget* parent,
                         bool* aceita, QVariant* codigo)
{
    if (aceita) *aceita = false;
    if (codigo) *codigo = QVariant();
    const TFabricaTela fabrica = TRegistroTelas::Fabrica(classe);
    if (!fabrica) {
        TLog::Info(QStringLiteral("Telas"), QStringLiteral("tela nao disponivel"), classe);
        TDialogo::Mensagem(titulo + QStringLiteral("\n\nEsta tela ainda não está disponível nesta versão."));
        return false;
    }
    QWidget* w = fabrica(nullptr, itemDaTela(classe));
    if (!w) return false;
    QPointer<QWidget> vivo(w);
    for (auto it = propriedades.begin(); it != propriedades.end(); ++it)
        w->setProperty(qPrintable(it.key()), it.value());
    const bool aceito = executarModal(w, parent);
    if (aceita) *aceita = aceito;
    if (codigo && vivo) *codigo = vivo->property("codigo");
    delete vivo.data();
    return true;
}
