#pragma once
#include "common/integracao/Programas.h"

#include <QList>
#include <QUrl>

namespace testsupport {

// Records the addresses it is asked to open instead of opening them:
//     QList<QUrl> abertos;
//     auto abridor = TServico<TAbridorUrl>::Troca::De<testsupport::AbridorRegistra>(abertos);
class AbridorRegistra : public TAbridorUrl
{
public:
    explicit AbridorRegistra(QList<QUrl>& abertos) : m_abertos(abertos) {}
    bool Abrir(const QUrl& u) override
    {
        m_abertos << u;
        return true;
    }

private:
    QList<QUrl>& m_abertos;
};

} // namespace testsupport
