#pragma once
// The board of the service-order list: one column per status group, one tile per order, tiles
// dragged between columns. A drop on another column reports (order, target letter) through
// AoSoltar; a drop on the tile's own column does nothing; the board itself never moves a tile
// (the owner rebuilds it from the database after the drop has returned).
#include <QScrollArea>
#include <functional>

class QHBoxLayout;
class QListWidget;

class TKanbanOS : public QScrollArea
{
    Q_OBJECT
public:
    explicit TKanbanOS(QWidget* pai = nullptr);

    void Limpar();
    // A group with its caption, mirror letter and caption tint; answers its index.
    int AdicionarGrupo(const QString& titulo, const QString& letra, const QString& tinta);
    // The index of the first group of the letter, -1 when none.
    int GrupoDaLetra(const QString& letra) const;
    void AdicionarCartao(int grupo, int os, const QString& nome, const QString& total, const QString& cor);

    int Grupos() const;
    QString LetraDoGrupo(int grupo) const;
    QString TituloDoGrupo(int grupo) const;
    QList<int> Cartoes(int grupo) const;
    // The drop of order `os` on group `grupo`, as a drag ends there.
    void Soltar(int os, int grupo);

    std::function<void(int os, const QString& letraDestino)> AoSoltar;
    std::function<void(int os)> AoClicar;

    static constexpr int kLarguraCartao = 240;
    static constexpr int kAlturaCartao = 68;
    static constexpr int kMaxCartoes = 100;

private:
    struct TGrupo
    {
        QString titulo, letra;
        QListWidget* lista = nullptr;
    };
    int GrupoDoCartao(int os) const;
    QWidget* m_area = nullptr;
    QHBoxLayout* m_colunas = nullptr;
    QVector<TGrupo> m_grupos;
};
