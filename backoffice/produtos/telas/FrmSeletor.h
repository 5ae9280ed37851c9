#pragma once
// "Seletor de Imagens": the pictures found by the picture finder, one under the other in a
// scrolling box (180 x 106 each, proportional, the address as hint); a double click chooses one
// (UrlImagem) and closes the window. The thumbnails are fetched on a worker with the look-ups'
// limits (http/https only, the size cap) and drawn when they arrive; one that fails stays blank.
#include "backoffice/produtos/servicos/ClienteWeb.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QLabel;
class QScrollArea;

class TFrmSeletor : public QDialog
{
    Q_OBJECT
public:
    struct TLinha
    {
        int ID = 0;
        QString URL;
    };
    explicit TFrmSeletor(produtosweb::TLimitesWeb limites = {}, QWidget* parent = nullptr);
    ~TFrmSeletor() override;

    QList<TLinha> cdsIMG; // filled by the caller
    bool Carregando = false;
    QString UrlImagem; // the chosen address, empty when none

    // The double click on a picture.
    void Escolher(const QString& url);
    QList<QLabel*> Imagens() const { return m_imagens; }

    QScrollArea* sbImagens = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar();

    produtosweb::TLimitesWeb m_limites;
    std::shared_ptr<produtosweb::IClienteWeb> m_cliente;
    QList<QLabel*> m_imagens;
    bool m_montado = false;
};
