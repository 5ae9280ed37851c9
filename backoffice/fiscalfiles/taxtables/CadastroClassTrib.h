#pragma once
// The IBS/CBS classification table (CCLASSTRIB_OFICIAL) without its window: every row with a code,
// ordered by code, and single cells corrected. The edits go through a connection and a transaction
// of the screen's own: a row is written (posted) when it is left or saved, and nothing becomes
// permanent before Confirmar; Desfazer (also when the object goes) drops every posted change. The
// code itself is the key products point to and is not edited here; a legal-text address (LINK) must
// be http or https.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <map>

class TDados;

namespace tabelasfiscais {

enum class TTipoColunaClassTrib { Texto, TextoLongo, Decimal, Inteiro, Data };

struct TColunaClassTrib
{
    const char* nome;
    TTipoColunaClassTrib tipo;
    int tamanho; // texts: the column's length (0: long text)
};

class TCadastroClassTrib
{
public:
    static constexpr const char* kMenu = "Mnclasstrib";
    // The rights are those of the menu item that opens the screen (the entry of the permissions tree).
    static constexpr const char* kDireitos = "abelaClassificacaoFiscal1";
    static constexpr const char* kSair = "Tem Certeza de que deseja sair da tela?";

    explicit TCadastroClassTrib(TDados& dados);
    ~TCadastroClassTrib();
    TCadastroClassTrib(const TCadastroClassTrib&) = delete;
    TCadastroClassTrib& operator=(const TCadastroClassTrib&) = delete;

    // The 39 columns the screen shows, in its order.
    static const QVector<TColunaClassTrib>& Colunas();
    static int ColunaLink();

    // Opens the connection and its transaction and reads the rows; false with `erro` on failure.
    bool Abrir(QString* erro = nullptr);
    int Linhas() const { return int(m_linhas.size()); }
    // The cell's text as shown (dates dd/mm/yyyy, decimals with ",").
    QString Texto(int linha, int coluna) const;
    QString Codigo(int linha) const { return Texto(linha, 0); }

    // Takes a typed value into the row (not yet written). A value the column cannot hold, the code
    // column, and a LINK that is not http(s) are refused with the reason in `erro`.
    bool Alterar(int linha, int coluna, const QString& texto, QString* erro = nullptr);
    bool Pendente(int linha) const { return m_pendentes.count(linha) > 0; }
    // Writes the taken values of the row inside the screen's transaction; false with `erro`.
    bool Gravar(int linha, QString* erro = nullptr);
    // Writes every row with taken values, then commits.
    bool Confirmar(QString* erro = nullptr);
    // Drops every posted change and closes the connection.
    void Desfazer();
    bool Aberto() const { return m_db.isOpen(); }

private:
    void fechar();

    TDados& m_dados;
    QSqlDatabase m_db;
    QString m_nome;
    QVector<QVector<QVariant>> m_linhas;
    std::map<int, std::map<int, QVariant>> m_pendentes; // row -> column -> value
};

} // namespace tabelasfiscais
