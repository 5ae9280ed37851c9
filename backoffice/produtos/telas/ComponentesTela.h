#pragma once
// Small pieces the product windows share.
#include <QPushButton>
#include <QString>

namespace produtos_telas {

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A button named as the component the tests and replays reach, never the dialog's default.
inline QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace produtos_telas
