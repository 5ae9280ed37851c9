#pragma once
// What the login window shows while it is not a login: the four steps of opening the back
// office (with timings kept per computer in "Acesso.ini"), and the progress of the schema
// migrations run at start. Plain state, driven and painted by TfrmAcesso.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TPainelAbertura
{
public:
    // Milliseconds of a monotonic clock, and a blocking pause; tests replace both.
    using TRelogio = std::function<qint64()>;
    using TEspera = std::function<void(int)>;
    static constexpr int LIMITE_LENTO_MS = 5000;
    static constexpr int SEGURAR_LENTO_MS = 1200;
    static constexpr int MOSTRAR_DURACAO_MS = 300;

    // `arquivoIni`: "Acesso.ini" beside the executable; `computador`: its key in "ABERTURA".
    TPainelAbertura(QString arquivoIni, QString computador);
    TRelogio relogio;
    TEspera espera;

    static const QStringList& NomesEtapas();
    static qint64 LerAberturaAnterior(const QString& arquivoIni, const QString& computador);
    static bool GravarAberturaAnterior(const QString& arquivoIni, const QString& computador, qint64 ms);

    void Iniciar();                     // IniciarCarregamento
    void Etapa(int indice);             // EtapaCarregamento
    void Detalhe(const QString& texto); // DetalheCarregamento
    // Closes the current step, logs the timings, stores the total; true when a slow step
    // made it hold the panel.
    bool Encerrar();

    bool Rodando() const { return m_rodando; }
    int EtapaAtual() const { return m_atual; }
    int Estado(int etapa) const { return m_estado[etapa - 1]; } // 0 pending, 1 current, 2 done
    qint64 Duracao(int etapa) const { return m_duracao[etapa - 1]; }
    QString DetalheAtual() const { return m_detalhe; }
    qint64 AnteriorMs() const { return m_anterior; }
    qint64 TotalMs() const { return m_total; }
    // Filled fraction of the progress bar.
    double Fracao() const;
    // "0.0 s" text of a done step (empty below 300 ms).
    QString TextoDuracao(int etapa) const;

private:
    void FecharEtapa();
    QString m_ini, m_computador;
    bool m_rodando = false;
    int m_atual = 0;
    std::array<int, 4> m_estado{};
    std::array<qint64, 4> m_duracao{};
    qint64 m_inicio = 0, m_marca = 0, m_anterior = 0, m_total = 0;
    QString m_detalhe;
};

class TVistaMigracao
{
public:
    static constexpr int LINHAS_VISIVEIS = 6;
    static constexpr int INTERVALO_PINTURA_MS = 50;

    int total = 0, atual = 0, erros = 0, avisos = 0;
    QString nome;
    QStringList falhas;     // "E|" or "A|" + the message on one line
    bool compactar = false; // an error was Firebird's table-format limit
    QString tabelaCheia;
    bool falhou = false; // the run ended with errors
    qint64 ultimaPintura = 0;

    void Iniciar(); // IniciarAtualizacao: counters cleared
    void MigIniciar(int aTotal);
    // True when the view should repaint now.
    bool MigPasso(int aIndice, int aTotal, const QString& aNome, qint64 agoraMs);
    void MigMensagem(const QString& aTipo, const QString& aTexto);
    void MigConcluir(int aErros, int aAvisos);

    QString Titulo() const; // headline of the progress area
    // Header and lines of the failure list, as painted: at most six entries, then
    // "e mais %d - veja o relatório (F9)". Each line keeps its "E|"/"A|" prefix.
    QString CabecalhoFalhas() const;
    QStringList LinhasFalhas() const;
    QString Rodape(const QString& pastaLog) const;
    double Fracao() const;
};

// CR, LF and TAB as blanks, runs of blanks collapsed, trimmed.
QString TextoUmaLinha(const QString& texto);
