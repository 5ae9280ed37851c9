#pragma once
// The "Etiquetas" page of the settings: the list of label layouts and the layout being edited
// (sizes, bars, language, DPI, port, backfeed and its elements), its preview and its test print.
#include "backoffice/comum/VinculoCampos.h"
#include "backoffice/config/Etiquetas.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// The sample labels side by side, as a layout places them (3 pixels a millimetre across).
class TPreviaLayout : public QWidget
{
    Q_OBJECT
public:
    explicit TPreviaLayout(QWidget* parent = nullptr);
    void Definir(const QVariantMap& layout, const std::vector<config::TElementoEtiqueta>& elementos);
    int Colunas() const { return m_colunas; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QVariantMap m_layout;
    std::vector<config::TElementoEtiqueta> m_elementos;
    int m_colunas = 0;
};

class TPaginaEtiquetas : public QWidget
{
    Q_OBJECT
public:
    explicit TPaginaEtiquetas(TDados& dados, QWidget* parent = nullptr);
    ~TPaginaEtiquetas() override;

    void Carregar();
    void bbNovoClick();
    void bbAlterarClick();
    void BtnGravaEtqClick();
    void Button4Click(); // "Visualizar"
    void btnImprimirClick();
    // The settings' save also stores a layout being edited.
    void GravarSeEditando();
    config::TEtiquetas& Etiquetas() { return FEtiquetas; }

    QStackedWidget* pcEtiquetas = nullptr;
    QTableWidget* grdLista = nullptr;
    QTableWidget* grdCampos = nullptr;
    QComboBox* cbPorta = nullptr;
    TPreviaLayout* pnlPrevia = nullptr;

private:
    void MostrarCampos();
    std::vector<config::TElementoEtiqueta> CamposDaGrade() const;

    TDados& FDados;
    config::TEtiquetas FEtiquetas;
    std::unique_ptr<TVinculoCampos> FVinculo;
    std::vector<std::pair<int, QString>> FLista;
};
