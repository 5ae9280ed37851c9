#pragma once
// Enter on a list grid runs the grid's choice (as a double click does) instead of only moving its
// cursor; installed on the grid, owned by it.
#include <QObject>
#include <functional>

class QTableWidget;

namespace devolucao {

class TEnterNaGrade : public QObject
{
public:
    static void Instalar(QTableWidget* grade, std::function<void()> escolher);

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    TEnterNaGrade(QTableWidget* grade, std::function<void()> escolher);
    std::function<void()> m_escolher;
};

} // namespace devolucao
