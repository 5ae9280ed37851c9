#pragma once
// The code lookups other screens open modally: "Consulta CFOP" (TfrmConsultaCFOP), "Consulta CST
// De ICMS" / "Consulta CSOSN" (TfrmConsultaCST), "Consulta Pis e Cofins" (TfrmConsultaPisCofins),
// "Consulta IPI" (TfrmConsultaIPI), "Consulta Estado" (TfrmConsEstado) and "Buscar NCM -
// Descontinuado" (TfrmBuscaNCM). The caller sets the dialog's parameter, shows it through
// ServicoJanelas and reads the code back: Enter or a double click on a row picks it (a row of
// code "0" is not picked: the focus goes back to the search box); Esc closes with nothing picked,
// and then the code read back is empty (0 for the CFOP).
#include "backoffice/fiscalfiles/taxtables/ConsultaCodigos.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QTableWidget;
class TDados;

class TfrmConsultaCodigos : public QDialog
{
    Q_OBJECT
public:
    TfrmConsultaCodigos(TDados& dados, const QString& nome, const QString& titulo, bool comBusca, QWidget* parent);

    // The picked row's code (empty until a row is picked).
    QString Escolhido() const { return m_escolhido; }
    // Picks the current row (Enter or a double click on the grid).
    void Escolher();
    const tabelas::TLinhasCodigo& Linhas() const { return m_linhas; }

    QLineEdit* edtBusca = nullptr;
    QTableWidget* DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Fills the rows when the dialog shows.
    virtual void AoMostrar() = 0;
    // A change of the search text.
    virtual void AoBuscar(const QString& texto) { Q_UNUSED(texto); }
    // The grid's titles and the texts of one row.
    virtual QStringList Titulos() const { return {QStringLiteral("CODIGO"), QStringLiteral("DESCRIÇÃO")}; }
    virtual QStringList Colunas(const tabelas::TLinhaCodigo& l) const { return {l.codigo, l.descricao}; }
    // A row that may not be picked ("0").
    virtual bool Vazio(const QString& codigo) const { return codigo.trimmed() == QLatin1String("0"); }
    void Preencher(tabelas::TLinhasCodigo linhas);

    tabelas::TConsultaCodigos m_consulta;

private:
    tabelas::TLinhasCodigo m_linhas;
    QString m_escolhido;
    bool m_mostrada = false;
};

class TfrmConsultaCFOP : public TfrmConsultaCodigos
{
    Q_OBJECT
public:
    explicit TfrmConsultaCFOP(TDados& dados, QWidget* parent = nullptr);
    QString filtro1; // "E", "S", "ES" or empty
    QString filtro2; // "I", "E"
    int qryCFOPCODIGO() const { return Escolhido().toInt(); }

protected:
    void AoMostrar() override;
    void AoBuscar(const QString& texto) override;
    QStringList Titulos() const override;
    QStringList Colunas(const tabelas::TLinhaCodigo& l) const override;
};

class TfrmConsultaCST : public TfrmConsultaCodigos
{
    Q_OBJECT
public:
    explicit TfrmConsultaCST(TDados& dados, QWidget* parent = nullptr);
    QString CSOSNorCST = QStringLiteral("CST"); // "CST": CST_ICMS; anything else: CSOSN
    QString qryCSTCODIGO() const { return Escolhido(); }

protected:
    void AoMostrar() override;
};

class TfrmConsultaPisCofins : public TfrmConsultaCodigos
{
    Q_OBJECT
public:
    explicit TfrmConsultaPisCofins(TDados& dados, QWidget* parent = nullptr);
    QString tipo; // "E" / "S"
    QString qryPisCofCODIGO() const { return Escolhido(); }

protected:
    void AoMostrar() override;
    bool Vazio(const QString&) const override { return false; }
};

class TfrmConsultaIPI : public TfrmConsultaCodigos
{
    Q_OBJECT
public:
    explicit TfrmConsultaIPI(TDados& dados, QWidget* parent = nullptr);
    QString tipo; // the CFOP's TIPO
    QString qryIPICODIGO() const { return Escolhido(); }

protected:
    void AoMostrar() override;
    bool Vazio(const QString&) const override { return false; }
};

class TfrmConsEstado : public TfrmConsultaCodigos
{
    Q_OBJECT
public:
    explicit TfrmConsEstado(TDados& dados, QWidget* parent = nullptr);
    QString cons = QStringLiteral("N"); // "N": all states; another text: searched on show
    QString qryEstadosSIGLA() const { return Escolhido(); }
    void BuscaEstadoGrid(const QString& texto);

protected:
    void AoMostrar() override;
    void AoBuscar(const QString& texto) override { BuscaEstadoGrid(texto); }
    QStringList Titulos() const override { return {QStringLiteral("SIGLA"), QStringLiteral("DESCRIÇÃO")}; }
};

class TfrmBuscaNCM : public TfrmConsultaCodigos
{
    Q_OBJECT
public:
    explicit TfrmBuscaNCM(TDados& dados, QWidget* parent = nullptr);
    QString qryNCMCODIGO() const { return Escolhido(); }

protected:
    void AoMostrar() override;
    void AoBuscar(const QString& texto) override;
    QStringList Titulos() const override { return {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")}; }
};

// The lookups as the rule screens open them: the code picked, or empty (0: nothing picked).
namespace consultas {
QString Ncm(TDados& dados, QWidget* pai);
QString Estado(TDados& dados, QWidget* pai);
int Cfop(TDados& dados, QWidget* pai, const QString& filtro1, const QString& filtro2);
QString Cst(TDados& dados, QWidget* pai, bool cst);
QString PisCofins(TDados& dados, QWidget* pai, const QString& tipo);
QString Ipi(TDados& dados, QWidget* pai, const QString& tipo);
} // namespace consultas
