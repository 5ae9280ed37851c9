/*
 * Keeps an in-memory list of labels and the saved choices of the report screen. Pesquisar turns
 * database rows into TEtiqueta values without touching the list; Adicionar then appends copies of
 * one of them, and TomarFila appends what waits in a queue. An entry stands for one label, so a
 * quantity is expressed by repeating the entry. TPosicaoEtiquetas is independent of the list:
 * Arquivo gives the path that Ler and Gravar take.
 */
#include "backoffice/etiquetas/ListaEtiquetas.h"

#include "common/base/IniFile.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kSecao = QStringLiteral("Etiquetas");

} // namespace

TListaEtiquetas::TListaEtiquetas(TDados& dados) : m_dados(dados) {}

QList<TEtiqueta> TListaEtiquetas::Pesquisar(int tipo, const QString& t) const
{
    QList<TEtiqueta> r;
    const QString texto_ = t.trimmed();
    if (texto_.isEmpty()) return r;
    QString sql = QStringLiteral("SELECT P.CODIGO, P.CODBARRA, P.DESCRICAO, P.PR_VENDA, P.PRECO_ATACADO, P.REFERENCIA, "
                                 "P.APLICACAO, P.UNIDADE, P.MEDIDAS, P.COR, P.DT_ULT_COMP, P.ANTATU, P.QTD_ATACADO, "
                                 "G.DESCRICAO AS DESC_GRUPO, M.DESCRICAO AS DESC_MARCA FROM PRODUTO P "
                                 "LEFT JOIN GRUPO G ON G.CODIGO = P.GRUPO LEFT JOIN MARCA M ON M.CODIGO = P.FK_MARCA ");
    QVariantList p;
    if (tipo == tbCodigo) {
        bool ok = false;
        const int codigo = texto_.toInt(&ok);
        sql += QStringLiteral("WHERE P.CODIGO = ?");
        // Text that is no number searches for code 0 instead of raising an error.
        p << (ok ? codigo : 0);
    } else {
        // The pattern is longer than the column it is matched against: cast, else it is cut to the
        // column's size (a whole 13-digit barcode would find nothing).
        sql += tipo == tbBarras ? QStringLiteral("WHERE P.CODBARRA LIKE CAST(? AS VARCHAR(120))")
                                : QStringLiteral("WHERE P.DESCRICAO LIKE CAST(? AS VARCHAR(120))");
        // The wildcards are part of the bound value, so the typed text never becomes part of the
        // statement.
        p << QStringLiteral("%") + texto_ + QStringLiteral("%");
    }
    QSqlQuery q = m_dados.Executa(sql, p);
    // Columns by position, in the order of the statement (a value by name costs a metadata look-up).
    const auto txt = [&q](int i) { return q.value(i).toString().trimmed(); };
    while (q.next()) {
        // The positions below follow the SELECT list: inserting a column in the middle of the
        // statement shifts all that come after it.
        TEtiqueta e;
        e.CODIGO = q.value(0).toInt();
        e.fk_produto = e.CODIGO;
        e.CODBARRA = txt(1);
        e.DESCRICAO = txt(2);
        e.PR_VENDA = Currency::fromVariant(q.value(3));
        e.PRECO_ATACADO = Currency::fromVariant(q.value(4));
        e.REFERENCIA = txt(5);
        e.APLICACAO = txt(6);
        e.UNIDADE = txt(7);
        e.tamanho = txt(8);
        e.Cor = txt(9);
        e.dt_ult_comp = q.value(10).toDate();
        e.antatu = txt(11);
        e.qtd_atacado = q.value(12).toInt();
        // The joins are left joins, so a product without a group or brand is still found, with
        // these texts empty.
        e.DESC_GRUPO = txt(13);
        e.DESC_MARCA = txt(14);
        // These two do not come from the query: they start as 1 and the full sale price.
        e.prazo_etiq = 1;
        e.valor_parcela = e.PR_VENDA;
        r.append(e);
    }
    return r;
}

int TListaEtiquetas::Adicionar(const TEtiqueta& produto, int quantidade, const QString& colecao)
{
    // 0 or a negative number adds one label, 12000 adds 9999. The answer is this adjusted count,
    // not the one asked for.
    const int n = std::clamp(quantidade, 1, 9999);
    TEtiqueta e = produto;
    e.COLECAO = colecao.left(20);
    for (int i = 0; i < n; ++i) m_linhas.append(e);
    return n;
}

int TListaEtiquetas::TomarFila(TFilaEtiquetas& fila)
{
    // An inactive queue is opened and emptied, and stays open to collect labels; nothing is taken
    // this time. A later call finds it active, takes its labels and closes it.
    if (!fila.Ativa()) {
        fila.Abrir();
        fila.Limpar();
        return 0;
    }
    // The count and the rows are read before Fechar ends the queue.
    const int n = fila.Quantidade();
    for (const TEtiqueta& e : fila.Linhas()) m_linhas.append(e);
    fila.Fechar();
    return n;
}

void TListaEtiquetas::Remover(int linha)
{
    // A row outside the list, such as -1 for no selection, is ignored.
    if (linha >= 0 && linha < m_linhas.size()) m_linhas.removeAt(linha);
}

// On False the caller's quantity is left unchanged. "0" is a whole number and gives 1; "2,5" is
// refused.
bool TListaEtiquetas::LerQuantidade(const QString& t, int& quantidade)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    if (!ok) return false;
    quantidade = std::clamp(n, 1, 9999);
    return true;
}

QString TPosicaoEtiquetas::Arquivo(TDados& dados)
{
    const QString arquivo = PastaDadosGravavel(dados.PastaExe(), QStringLiteral("Position.ini"));
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    return arquivo;
}

TPosicaoEtiquetas TPosicaoEtiquetas::Ler(const QString& arquivo)
{
    const TIniFile ini(arquivo);
    TPosicaoEtiquetas p;
    p.modelo = ini.ReadInteger(kSecao, QStringLiteral("TfrmEtiquetasFast.cbModeloEtq"), 0);
    p.impressora = ini.ReadInteger(kSecao, QStringLiteral("TfrmEtiquetasFast.cbImpressoras"), 0);
    p.tipoBusca = ini.ReadInteger(kSecao, QStringLiteral("TfrmEtiquetasFast.rgTipoBusca"), 0);
    p.visualizar = ini.ReadBool(kSecao, QStringLiteral("TfrmEtiquetasFast.chkVisualizar"), false);
    // The default 0 is raised to 1 by the clamp, so a missing entry and a stored 0 read alike.
    p.quantidade = std::clamp(ini.ReadInteger(kSecao, QStringLiteral("TfrmEtiquetasFast.edtQtdeEtq"), 0), 1, 9999);
    if (p.tipoBusca < 0 || p.tipoBusca > 2) p.tipoBusca = 0;
    return p;
}

bool TPosicaoEtiquetas::Gravar(const QString& arquivo) const
{
    TIniFile ini(arquivo);
    // The section and key names must stay identical to those in Ler, or the choice falls back to
    // its default at the next start.
    ini.WriteInteger(kSecao, QStringLiteral("TfrmEtiquetasFast.cbModeloEtq"), modelo);
    ini.WriteInteger(kSecao, QStringLiteral("TfrmEtiquetasFast.cbImpressoras"), impressora);
    ini.WriteInteger(kSecao, QStringLiteral("TfrmEtiquetasFast.rgTipoBusca"), tipoBusca);
    ini.WriteBool(kSecao, QStringLiteral("TfrmEtiquetasFast.chkVisualizar"), visualizar);
    ini.WriteInteger(kSecao, QStringLiteral("TfrmEtiquetasFast.edtQtdeEtq"), quantidade);
    return ini.Save(false);
}
