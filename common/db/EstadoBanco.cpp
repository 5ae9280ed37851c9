/*
 * Turns the state rows of the migration ledger into a summary, a list of plain text notices and
 * finally an HTML page. Data flows one way: GerarHtmlEstadoBanco asks LinhasInformativasEstado for
 * the notices, which in turn takes its counts from ResumirEstado. No state is kept between calls,
 * and the input vectors are only read. Escaping happens only at the HTML stage, so the notices can
 * also be shown outside a page.
 */
#include "common/db/EstadoBanco.h"

// Sorts the rows by an exact, case-sensitive match on Situacao. Whatever is not one of the three
// known words counts as an orphan, so a new state word needs its own branch here or it will
// inflate Orfas.
TResumoEstado ResumirEstado(const std::vector<TLinhaEstado>& linhas)
{
    TResumoEstado r;
    for (const TLinhaEstado& l : linhas) {
        if (l.Situacao == QLatin1String("APLICADA"))
            ++r.Aplicadas;
        else if (l.Situacao == QLatin1String("PENDENTE"))
            ++r.Pendentes;
        else if (l.Situacao == QLatin1String("ERRO"))
            ++r.ComErro;
        else
            ++r.Orfas;
    }
    // Orphans are taken off the total, so this equals applied plus pending plus failed: 10 rows
    // with 1 orphan give 9. An empty vector gives 0.
    r.Migracoes = int(linhas.size()) - r.Orfas;
    return r;
}

QStringList LinhasInformativasEstado(const std::vector<TLinhaEstado>& linhas,
                                     const std::vector<TTabelaFormato>& formatos)
{
    const TResumoEstado r = ResumirEstado(linhas);
    QStringList info;
    info << QStringLiteral("%1 migrações na versão instalada  |  aplicadas: %2  |  pendentes: %3  |  com erro: %4")
                .arg(r.Migracoes)
                .arg(r.Aplicadas)
                .arg(r.Pendentes)
                .arg(r.ComErro);
    if (r.Pendentes == 0)
        info << QStringLiteral("Banco em dia: nenhuma migração pendente.");
    else
        info << QStringLiteral(
                    "ATENÇÃO: %1 migração(ões) PENDENTE(S) - serão aplicadas na próxima abertura do sistema.")
                    .arg(r.Pendentes);
    if (r.ComErro > 0)
        info << QStringLiteral(
                    "%1 migração(ões) FALHOU/FALHARAM - serão tentadas de novo no próximo login. Veja a coluna Erro.")
                    .arg(r.ComErro);
    // With no tables in the list the notice about structure versions is left out altogether.
    if (!formatos.empty()) {
        QStringList lista;
        for (const TTabelaFormato& f : formatos) lista << QStringLiteral("%1 (%2)").arg(f.Tabela).arg(f.Formatos);
        const QString texto = lista.join(QStringLiteral(", "));
        // The first entry alone picks between the warning and the limit message for the whole
        // list, so the caller must put the table with the highest count first.
        if (formatos.front().Formatos < TManutencaoBanco::LIMITE_FORMATOS)
            info << QStringLiteral(
                        "ATENÇÃO: %1 se aproxima(m) do limite de %2 versões de estrutura por tabela do Firebird. Ao "
                        "chegar lá, as atualizações passam a falhar nessa(s) tabela(s). Agende a compactação do "
                        "banco em Configurações > Comandos.")
                        .arg(texto)
                        .arg(TManutencaoBanco::LIMITE_FORMATOS);
        else
            info << QStringLiteral(
                        "LIMITE ATINGIDO: %1. O Firebird aceita no máximo %2 versões de estrutura por tabela, e "
                        "nenhuma alteração mais será aplicada nessa(s) tabela(s). Compacte o banco em Configurações "
                        "> Comandos > Compactar o Banco - é a única coisa que zera esse contador.")
                        .arg(texto)
                        .arg(TManutencaoBanco::LIMITE_FORMATOS);
    }
    if (r.Orfas > 0)
        info << QStringLiteral(
                    "%1 registro(s) ÓRFÃO(S): constam no livro deste banco mas não existem mais na versão instalada "
                    "(bloco removido ou editado). Não rodam mais.")
                    .arg(r.Orfas);
    return info;
}

QString GerarHtmlEstadoBanco(const std::vector<TLinhaEstado>& linhas, const std::vector<TTabelaFormato>& formatos)
{
    // Used on the notices and on the text cells of the table; the numeric cells go in without it.
    auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Estado do Banco de Dados</title>\n"
                        "<style>body{font-family:Segoe UI,Arial,sans-serif;font-size:10pt}"
                        "table{border-collapse:collapse;width:100%}th,td{border:1px solid #c8c8c8;padding:2px 5px}"
                        "th{background:#2c5aa0;color:#fff}.c{text-align:center}.d{text-align:right}"
                        "p.info{margin:2px 0}</style></head><body>\n");
    h += QStringLiteral("<h2>Estado do Banco de Dados</h2>\n<h3>Livro de migrações (SCHEMA_MIGRACAO)</h3>\n");
    for (const QString& l : LinhasInformativasEstado(linhas, formatos))
        h += QStringLiteral("<p class=\"info\">") + esc(l) + QStringLiteral("</p>\n");
    h += QStringLiteral("<table>\n<tr><th class=\"c\">#</th><th class=\"c\">Situação</th><th>Descrição</th>"
                        "<th>Identificador</th><th class=\"c\">Aplicada em</th><th class=\"d\">ms</th>"
                        "<th class=\"c\">Tent.</th><th>Erro</th></tr>\n");
    for (const TLinhaEstado& l : linhas) {
        // An invalid date, or one not later than 1899-12-30 00:00, leaves the cell blank instead
        // of printing a meaningless day.
        const QString quando = l.AplicadaEm.isValid() && l.AplicadaEm > QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                                   ? l.AplicadaEm.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                   : QString();
        // Texts are cut before they are escaped. The other way round, a cut could fall inside an
        // entity such as &amp; and leave a broken piece of it in the page. The limits therefore
        // count characters of the original text, not of the markup.
        h += QStringLiteral(
                 "<tr><td class=\"c\">%1</td><td class=\"c\">%2</td><td>%3</td><td>%4</td><td class=\"c\">%5</td>"
                 "<td class=\"d\">%6</td><td class=\"c\">%7</td><td>%8</td></tr>\n")
                 .arg(l.Ordem)
                 .arg(esc(l.Situacao.left(10)), esc(l.Descricao.left(200)), esc(l.ID.left(60)), esc(quando))
                 .arg(l.DuracaoMs)
                 .arg(l.Tentativas)
                 .arg(esc(l.Erro.left(500)));
    }
    h += QStringLiteral("</table>\n</body></html>\n");
    return h;
}
