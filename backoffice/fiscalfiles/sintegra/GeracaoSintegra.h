#pragma once
// One generation of the Sintegra file of the current company without its window: the period's
// checks, the seven selections (records 50, 53, 54, 61, 61R, 74 and 75) read with bound
// queries of the company, each row turned into its record by GeraSintegra, and the lines saved
// as "<mmyyyy>.txt" in "Sintegra" beside the program, in Windows-1252 with CR LF. The file is
// written under a temporary name and renamed at the end, so a failed run leaves an earlier file
// of the same month whole. Messages go through TDialogo.
#include "backoffice/fiscalfiles/sintegra/GeraSintegra.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TDados;

// What the window chose for the run.
struct TOpcoesSintegra
{
    QDate DtIni, DtFim;
    QString Finalidade = QStringLiteral("1"); // "1", "2" or "5"
    bool Inventario = false;                  // "Gerar Inventário": records 74
    QDate DtInventario;
};

// What the window shows of a run.
class ISintegraTela
{
public:
    virtual ~ISintegraTela() = default;
    // The run starts: buttons disabled, the memo emptied.
    virtual void IniciarGeracao() = 0;
    // Lines made so far, in file order.
    virtual void AdicionarLinhas(const QStringList& linhas) = 0;
    // The run is over (with or without its file): buttons enabled again.
    virtual void FinalizarGeracao() = 0;
};

class TGeracaoSintegra
{
public:
    explicit TGeracaoSintegra(TDados& dados, ISintegraTela* tela = nullptr);

    // --- The period typed on the screen ---------------------------------------------------------
    enum class CampoData { Nenhum, Inicial, Final };
    struct TPeriodo
    {
        QDate DtIni, DtFim;
        QString Erro;                      // the message, empty when the period is fine
        CampoData Foco = CampoData::Nenhum; // where the focus goes on an error
    };
    // The period of the two texts "dd/mm/yyyy" checked against `hoje`.
    static TPeriodo ValidarPeriodo(const QString& inicial, const QString& final_, const QDate& hoje);
    // Dates of the screen when it opens: the previous month and 31 December of the year before.
    static QDate InicioMesAnterior(const QDate& hoje);
    static QDate FimMesAnterior(const QDate& hoje);
    static QDate InventarioPadrao(const QDate& hoje);
    // "ISENTO" when the company's IE is blank.
    QString IEExibida() const;

    // --- The run --------------------------------------------------------------------------------
    // A whole run with its messages: "Geração concluída" or "Erro ao gerar arquivo do
    // sintegra!"; true when the file was written. A second call while a run goes on does nothing.
    bool Executar(const TOpcoesSintegra& opcoes);
    // The lines of the file in order; failures are raised (nothing is saved here).
    QStringList GerarLinhas(const TOpcoesSintegra& opcoes);
    // Saves the lines under the period's name in Pasta (created when missing); the full path.
    QString Salvar(const QStringList& linhas, const QDate& dtIni) const;
    static QString NomeArquivo(const QDate& dtIni) { return dtIni.toString(QStringLiteral("MMyyyy")) + QStringLiteral(".txt"); }

    // The folder of the file: "Sintegra" beside the program unless set otherwise.
    QString Pasta;
    bool Rodando() const { return m_rodando; }
    // The counts of the last run's records, as record 90 carries them.
    const TRegistro90& Contagens() const { return m_contagens; }
    QString ArquivoGerado() const { return m_arquivo; }
    // The lines made by the last run (all of them, or those made before a failure).
    const QStringList& Linhas() const { return m_linhas; }

private:
    void Adicionar(const QStringList& linhas);
    void Gera50(const TOpcoesSintegra& o);
    void Gera53(const TOpcoesSintegra& o);
    void Gera54(const TOpcoesSintegra& o);
    void Gera61(const TOpcoesSintegra& o);
    void Gera61R(const TOpcoesSintegra& o);
    void Gera74(const TOpcoesSintegra& o);
    void Gera75(const TOpcoesSintegra& o);

    TDados& m_dados;
    ISintegraTela* m_tela;
    int m_empresa = 0;
    bool m_rodando = false;
    TRegistro90 m_contagens;
    QStringList m_linhas;
    QString m_arquivo;
};
