#pragma once
// The payment-method register without its window: search, new row, save rules, the active
// switch, the card provider and financing choices. Rows go through the data module's "qryFPG"
// dataset, whose rules fill INTERVALO, PARCELAS and DIAS and commit.
#include "common/base/Currency.h"
#include "common/dados/RegrasLinha.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDados;

// One entry of a list the screen loads: a destination account offered for a method's movement
// (CONTAS other than type "S"), a person.
struct TOpcaoFPG
{
    int codigo = 0;
    QString descricao;
};
using TContaDestino = TOpcaoFPG;

// The columns of one method in the listing.
struct TValoresListagemFPG
{
    Currency entrada;
    int parcelas = 0;
    int intervalo = 0;
    Currency taxa;
};

struct TLinhaFPG
{
    int codigo = 0;
    QString descricao;
    QString tipo;
    QString geracr;
    QString ativo;
};

class TCadastroFPG
{
public:
    explicit TCadastroFPG(TDados& dados);

    // Payment letters in the order offered, with their labels.
    static const std::vector<std::pair<QString, QString>>& Letras();
    static bool LetraDeCartao(const QString& letra);
    // Provider choice of a row: 0 none, 1 TEF, 2 cloud terminal (3 is never shown back).
    static int ProvedorDaLinha(const QVariant& usaTef, const QVariant& usaSuperTef);
    // Financing entries offered for a letter (indexes into the financing list).
    static QStringList Financiamentos();
    static int FinanciamentosOferecidos(const QString& letra); // how many of the first entries
    // Whether the instalments fields stay editable with a provider chosen.
    static bool ParcelasEditaveis(const QString& letra);

    // Rights of the user on the screen ("MnFormadePagamento").
    void AplicarPermissoes();
    bool podeIncluir = false;
    bool podeAlterar = false;

    // porCodigo: the code column is the sort column (the text must be digits); else description.
    std::vector<TLinhaFPG> Pesquisar(const QString& texto, bool porCodigo, bool ascendente = true) const;

    TConjuntoDados& Linha() { return *m_linha; }
    void Novo();
    bool Alterar(int codigo);
    // The save rules; "" when saved, else the message (the row stays in edit).
    QString Gravar(int provedor, int financiamento);
    void Sair();
    // The active switch: posts the row at once.
    void AtivoClick(bool ativo);

    // The accounts a method's movement may go to, by description.
    std::vector<TContaDestino> ContasDestino() const;
    // The people a card method's instalments may be owed by (PESSOA with ADM "S"), by name, after
    // the first entry 0 " <todos os clientes>" (every customer).
    std::vector<TOpcaoFPG> Pessoas() const;
    static QString TodosOsClientes() { return QStringLiteral(" <todos os clientes>"); }
    // Whether the fields beyond the name, the binding flag and the switch are editable: only on
    // an active method.
    bool CamposHabilitados() const;
    // The listing's columns of a method (zeros for a method that is gone).
    TValoresListagemFPG ValoresListagem(int codigo) const;
    // The working company's logo as stored (EMPRESA.LOGOMARCA); empty when none.
    QByteArray Logomarca() const;

private:
    TDados& m_dados;
    std::unique_ptr<TConjuntoDados> m_linha;
};
