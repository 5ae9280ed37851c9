#pragma once
// The parties of the transport documents, without windows: remitters (CTE_REMETENTE) and recipients
// (CTE_DESTINATARIO), kept per company, and service takers (TOMADOR), listed for every company.
// One class serves the three tables; what differs (column names, the checks of a save, the code
// search, the question on leaving) comes from the kind. Rows are read into memory, typed in upper
// case and written with bound values in one transaction; refusals and look-up messages go through
// TDialogo.
#include "backoffice/transporte/PartesTransporte.h"
#include "common/dados/PesquisaLista.h"

#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

class TDados;

namespace transporte {

enum class TTipoParte { Remetente, Destinatario, Tomador };

struct TLinhaParte
{
    int codigo = 0;
    QString nome;
};

class TCadastroParte
{
public:
    TCadastroParte(TDados& dados, TTipoParte tipo);

    TTipoParte Tipo() const { return m_tipo; }
    QString Tabela() const;
    // The name column (NOME; takers RAZAO), the person type (PESSOA; takers TIPO), the city's code
    // (ID_CIDADE; takers CODMUN) and name (CIDADE; takers MUNICIPIO), the company (FK_EMPRESA;
    // takers FKEMPRESA).
    QString ColunaNome() const;
    QString ColunaPessoa() const;
    QString ColunaCodigoCidade() const;
    QString ColunaCidade() const;
    QString ColunaEmpresa() const;
    // "Tem Certeza de que deseja sair do cadastro de Remetente?" (Destinatário, Tomador).
    QString PerguntaSair() const;

    // --- List --------------------------------------------------------------------------------
    // "Código" (remitters and recipients: the number typed; takers: codes starting with it) and
    // "Nome"/"Tomador" (from the start; recipients anywhere when the company searches by part).
    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    void Localizar(const QString& texto);
    const std::vector<TLinhaParte>& Linhas() const { return m_linhas; }

    // --- The row being edited ------------------------------------------------------------------
    // A new row with its defaults (next code, the company, the user; takers "JURÍDICA" with the
    // company's city and postcode).
    void Novo();
    // Row `codigo` into edit; false when it is gone.
    bool Alterar(int codigo);
    void Cancelar();
    bool EmEdicao() const { return m_edicao; }
    bool Inserindo() const { return m_edicao && m_novo; }
    QString Texto(const QString& coluna) const;
    QVariant Valor(const QString& coluna) const { return m_linha.value(coluna.toUpper()); }
    // Text columns are kept upper case.
    void Define(const QString& coluna, const QVariant& valor);
    // The chosen city (a CIDADE code): its code and name (and, when the row has none, its state).
    void EscolherCidade(int codigo);
    // Saves after the kind's checks; false after the message, the row still in edit, `campo`
    // naming the column to put the cursor on. True also when nothing was being edited.
    bool Gravar(QString* campo = nullptr);

    // "Pesquisar CEP" / "Pesquisar Pessoa Jurídica": the answer over the row (what it leaves empty
    // stays as typed); a city the table does not know gives code 0 and a warning.
    bool BuscarCep();
    bool BuscarCnpj();

    // The cities of the drop-down: code and "NAME - UF", by name.
    std::vector<std::pair<int, QString>> Cidades();
    static const QStringList& Estados();
    // The document box's edit mask for a person type (as the carriers').
    static QString Mascara(const QString& pessoa);

private:
    void aplicar(const TEnderecoParte& e);
    int larguraCidade() const { return m_tipo == TTipoParte::Tomador ? 40 : 35; }

    TDados& m_dados;
    TTipoParte m_tipo;
    TPesquisaLista m_pesquisa;
    std::vector<TLinhaParte> m_linhas;
    QVariantMap m_linha;
    bool m_edicao = false;
    bool m_novo = false;
};

} // namespace transporte
