#pragma once
#include "backoffice/finance/boleto/base/SuporteCobranca.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDados;

// The list of a browse screen: its statement as designed (FSQLPadrao), the filters of the screen
// (their values bound) and the order (FSQLOrdem); the rows read, by column name.
class TConsultaDefault
{
public:
    explicit TConsultaDefault(TDados& dados) : m_dados(dados) {}

    QString FSQLPadrao;
    QString FSQLOrdem;
    QString FTabelaNome;
    QString FTabelaCpChave;
    TParametrosSelecao FParamSelecao;

    // Reads the rows again; raises EDados "Ocorreu o erro abaixo ao executar o processo escolhido."
    // + line break + the cause. Nothing happens without a statement.
    void ExecutaPesquisa();
    void Fechar();
    bool Aberta() const { return m_aberta; }

    const QStringList& Colunas() const { return m_colunas; }
    const QList<QVariantList>& Linhas() const { return m_linhas; }
    int Quantidade() const { return int(m_linhas.size()); }
    QVariant Valor(int linha, const QString& coluna) const;
    // The key of a row (FTabelaCpChave), and the row of a key (-1 when absent).
    QVariant Chave(int linha) const { return Valor(linha, FTabelaCpChave); }
    int Localizar(const QVariant& chave) const;

private:
    TDados& m_dados;
    QStringList m_colunas;
    QList<QVariantList> m_linhas;
    bool m_aberta = false;
};
