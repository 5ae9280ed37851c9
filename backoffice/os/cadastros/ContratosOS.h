#pragma once
// Recurring service-order contracts (OS_RECORRENCIA) without a window: the list with the name of
// each model order, the checks of a save, the description of a model order, deletion, and the
// generation of the due contracts through TOSController::GerarOSRecorrentes.
#include <QDate>
#include <QString>
#include <QVector>

class TDados;

struct TContratoOS
{
    int Codigo = 0;
    QString Descricao;
    int Modelo = 0; // FK_OS_MODELO
    int Periodicidade = 30;
    QDate Proxima;
    QDate UltimaGeracao; // moved on by the generation only
    int UltimaOS = 0;
    QDate Fim;
    QString Ativo = QStringLiteral("S");
    QString Observacao;
    QString Cliente; // NOME of the model order (display only)
};

// The label beside the model number.
struct TInfoModeloOS
{
    QString Texto;
    bool Vermelho = false; // #DB4444, else grey #767676
};

struct TResultadoGeracaoOS
{
    int Geradas = 0;
    QString Falhas;
    // The messages to show, in order: the information (caption "Recorrência") and the failures.
    QString Informacao;
    QString Erro;
};

class TContratosOS
{
public:
    explicit TContratosOS(TDados& dados);

    QVector<TContratoOS> Listar();
    // A new contract: the next key, active, every 30 days, next generation today + 30.
    TContratoOS Novo();
    // Checks and writes (committed); false with the message of the first check that fails.
    bool Salvar(TContratoOS& c, bool novo, QString& oMsg);
    bool Excluir(int codigo, QString& oMsg);
    TInfoModeloOS InfoModelo(int modelo);
    // Runs the generation of every due contract; answers the counts and the texts to show.
    TResultadoGeracaoOS Gerar();

    // "Sim"/"S" (any case) -> "S"; "Não"/"Nao"/"N" -> "N"; empty -> empty; anything else refused
    // with "Use Sim ou Não.".
    static bool TraduzirAtivo(const QString& texto, QString& oCodigo, QString& oMsg);
    static QString ExibirAtivo(const QString& codigo);

private:
    TDados& m_dados;
};
