// Build-time assembly of the migration script "MIGRACOES": the script files of db/migrations in
// name order, with every line "--@GERAR <nome>" replaced by the blocks generated from the
// official tables (the tables themselves are never part of the sources).
//
// usage: gerar_migracoes <saida> <pasta refdata> <data de referencia yyyy-mm-dd> <script>...
#include "common/base/FiscException.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

[[noreturn]] void Falha(const QString& texto)
{
    throw EFiscException(texto);
}

// RFC 4180 comma-separated values with a header row.
QList<QMap<QString, QString>> LerCsv(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) Falha(QStringLiteral("nao foi possivel ler ") + caminho);
    QString texto = QString::fromUtf8(f.readAll());
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    QList<QStringList> linhas;
    QStringList atual;
    QString campo;
    bool aspas = false;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (aspas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('"')) {
                    campo += c;
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                campo += c;
            }
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == QLatin1Char(',')) {
            atual << campo;
            campo.clear();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n')) ++i;
            atual << campo;
            campo.clear();
            if (!(atual.size() == 1 && atual.first().isEmpty())) linhas << atual;
            atual.clear();
        } else {
            campo += c;
        }
    }
    if (!campo.isEmpty() || !atual.isEmpty()) {
        atual << campo;
        linhas << atual;
    }
    if (linhas.isEmpty()) Falha(caminho + QStringLiteral(": vazio"));
    const QStringList cab = linhas.takeFirst();
    QList<QMap<QString, QString>> r;
    for (const QStringList& l : linhas) {
        if (l.size() != cab.size())
            Falha(QStringLiteral("%1: linha com %2 colunas, esperadas %3").arg(caminho).arg(l.size()).arg(cab.size()));
        QMap<QString, QString> m;
        for (int i = 0; i < cab.size(); ++i) m.insert(cab.at(i).trimmed(), l.at(i));
        r << m;
    }
    return r;
}

QString Texto(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString TextoOuNulo(const QString& s)
{
    return s.trimmed().isEmpty() ? QStringLiteral("NULL") : Texto(s.trimmed());
}

QString Data(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) return QStringLiteral("NULL");
    if (!QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid()) Falha(QStringLiteral("data invalida: ") + t);
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString Numero(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) return QStringLiteral("NULL");
    bool ok = false;
    t.toDouble(&ok);
    if (!ok) Falha(QStringLiteral("numero invalido: ") + t);
    return t;
}

QString Inteiro(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) return QStringLiteral("NULL");
    bool ok = false;
    t.toInt(&ok);
    if (!ok) Falha(QStringLiteral("inteiro invalido: ") + t);
    return t;
}

// The official IBS/CBS classification table: legacy blocks of 20 codes each, then the end of
// validity of codes absent from this version and the clean-up of line breaks.
QString GerarCClassTrib(const QString& pasta)
{
    const auto linhas = LerCsv(pasta + QStringLiteral("/cclasstrib.csv"));
    // CSV column -> table column
    const QList<QPair<const char*, const char*>> indicadores = {
        {"ind_gcredpresoper", "IND_GCRED_PRESOPER"},
        {"ind_gmonopadrao", "IND_GMONO_PADRAO"},
        {"ind_gmonoreten", "IND_GMONO_RETEN"},
        {"ind_gmonoret", "IND_GMONO_RET"},
        {"ind_gmonodif", "IND_GMONO_DIF"},
        {"ind_gestornocred", "IND_RUZAVONO_CRED"},
        {"ind_nfeabi", "IND_NFE_ABI"},
        {"ind_nfe", "IND_NFE"},
        {"ind_nfce", "IND_NFCE"},
        {"ind_cte", "IND_CTE"},
        {"ind_cteos", "IND_CTEOS"},
        {"ind_bpe", "IND_BPE"},
        {"ind_bpeta", "IND_BPETA"},
        {"ind_bpetm", "IND_BPETM"},
        {"ind_nf3e", "IND_NF3E"},
        {"ind_nfse", "IND_NFSE"},
        {"ind_nfsevia", "IND_NFSE_VIA"},
        {"ind_nfcom", "IND_NFCOM"},
        {"ind_dere", "IND_DERE"},
        {"ind_nfag", "IND_NFAG"},
        {"ind_nfgas", "IND_NFGAS"},
    };
    QStringList colunas = {"CCLASSTRIB",       "CST_IBSCBS",    "DESCR_CST_IBSCBS", "NOME_CCLASSTRIB",
                           "DESCR_CCLASSTRIB", "TIPO_ALIQUOTA", "PREDIBS",          "PREDCBS"};
    for (const auto& p : indicadores) colunas << QString::fromLatin1(p.second);
    colunas << "DINIVIG"
            << "DFIMVIG"
            << "DATA_ATUALIZACAO"
            << "ANEXO"
            << "LC_214_25";

    QString out;
    QStringList codigos;
    QString versao;
    const int porGrupo = 20;
    const int grupos = int((linhas.size() + porGrupo - 1) / porGrupo);
    for (int g = 0; g < grupos; ++g) {
        out += QStringLiteral("-- Tabela oficial cClassTrib (IBS/CBS): codigos %1 a %2 de %3\n")
                   .arg(g * porGrupo + 1)
                   .arg(std::min<int>(int(linhas.size()), (g + 1) * porGrupo))
                   .arg(linhas.size());
        out += QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS\nBEGIN\n");
        for (int i = g * porGrupo; i < std::min<int>(int(linhas.size()), (g + 1) * porGrupo); ++i) {
            const auto& l = linhas.at(i);
            const QString codigo = l.value("cclasstrib").trimmed();
            if (codigo.isEmpty() || codigo.size() > 7) Falha(QStringLiteral("cclasstrib invalido: ") + codigo);
            codigos << codigo;
            if (l.value("data_atualizacao") > versao) versao = l.value("data_atualizacao");
            QStringList v = {Texto(codigo),
                             TextoOuNulo(l.value("cst")),
                             TextoOuNulo(l.value("cst_descricao")),
                             TextoOuNulo(l.value("nome").left(255)),
                             TextoOuNulo(l.value("nome")),
                             TextoOuNulo(l.value("tipo_aliquota")),
                             Numero(l.value("pred_ibs")),
                             Numero(l.value("pred_cbs"))};
            for (const auto& p : indicadores) v << Inteiro(l.value(QString::fromLatin1(p.first)));
            v << Data(l.value("dini_vig")) << Data(l.value("dfim_vig")) << Data(l.value("data_atualizacao"))
              << TextoOuNulo(l.value("anexo")) << TextoOuNulo(l.value("lc214"));
            out += QStringLiteral(
                       "  UPDATE OR INSERT INTO CCLASSTRIB_OFICIAL (%1)\n    VALUES (%2) MATCHING (CCLASSTRIB);\n")
                       .arg(colunas.join(QStringLiteral(", ")), v.join(QStringLiteral(", ")));
        }
        out += QStringLiteral("END^\nSET TERM ; ^\nCOMMIT;\n\n");
    }
    QStringList lista;
    for (const QString& c : codigos) lista << Texto(c);
    out += QStringLiteral("-- Tabela oficial cClassTrib: fim de vigencia dos codigos fora da versao %1\n").arg(versao);
    out +=
        QStringLiteral(
            "UPDATE CCLASSTRIB_OFICIAL SET DFIMVIG = %1\n WHERE DFIMVIG IS NULL\n   AND CCLASSTRIB NOT IN (%2);\nCOMMIT;\n\n")
            .arg(Data(versao), lista.join(QStringLiteral(", ")));
    out += QStringLiteral(
        "-- Tabela oficial cClassTrib: quebras de linha removidas das descricoes\n"
        "UPDATE CCLASSTRIB_OFICIAL\n"
        "   SET NOME_CCLASSTRIB = REPLACE(REPLACE(NOME_CCLASSTRIB, ASCII_CHAR(13), ''), ASCII_CHAR(10), ' '),\n"
        "       DESCR_CST_IBSCBS = REPLACE(REPLACE(DESCR_CST_IBSCBS, ASCII_CHAR(13), ''), ASCII_CHAR(10), ' ')\n"
        " WHERE POSITION(ASCII_CHAR(13) IN COALESCE(NOME_CCLASSTRIB, '') || COALESCE(DESCR_CST_IBSCBS, '')) > 0\n"
        "    OR POSITION(ASCII_CHAR(10) IN COALESCE(NOME_CCLASSTRIB, '') || COALESCE(DESCR_CST_IBSCBS, '')) > 0;\n"
        "COMMIT;\n");
    return out;
}

// Sort key of an LC 116 item ("7.02", "07.02", "14.01"): numeric group, then sub-item.
QPair<int, int> ChaveItem(const QString& item)
{
    const QStringList p = item.trimmed().split(QLatin1Char('.'));
    return {p.value(0).toInt(), p.value(1).toInt()};
}

// NBS -> cIndOp: rows valid on the reference date; one cIndOp per NBS (the key of the table):
// where an NBS has several, the one of its lowest LC 116 item (then the lowest cIndOp).
QString GerarNbsIndOp(const QString& pasta, const QDate& referencia)
{
    const auto linhas = LerCsv(pasta + QStringLiteral("/nbs_cindop.csv"));
    struct Escolha
    {
        QPair<int, int> item;
        QString indop;
    };
    QMap<QString, Escolha> porNbs;
    for (const auto& l : linhas) {
        const QString nbs = l.value("nbs").trimmed();
        const QString indop = l.value("cindop").trimmed();
        const QDate ini = QDate::fromString(l.value("dini_vig").trimmed(), QStringLiteral("yyyy-MM-dd"));
        const QString fimTxt = l.value("dfim_vig").trimmed();
        const QDate fim = QDate::fromString(fimTxt, QStringLiteral("yyyy-MM-dd"));
        if (nbs.size() != 9 || indop.size() != 6)
            Falha(QStringLiteral("linha invalida em nbs_cindop.csv: ") + nbs + QLatin1Char(',') + indop);
        if (ini.isValid() && ini > referencia) continue;
        if (!fimTxt.isEmpty() && fim.isValid() && fim < referencia) continue;
        const Escolha e{ChaveItem(l.value("item_lc116")), indop};
        auto it = porNbs.find(nbs);
        if (it == porNbs.end() || e.item < it->item || (e.item == it->item && e.indop < it->indop))
            porNbs.insert(nbs, e);
    }
    if (porNbs.isEmpty())
        Falha(QStringLiteral("nenhum par NBS x cIndOp vigente em ") + referencia.toString(Qt::ISODate));
    const int grupos = 12;
    const int n = int(porNbs.size());
    const int porGrupo = (n + grupos - 1) / grupos;
    QString out;
    out += QStringLiteral("-- %1 pares NBS -> cIndOp vigentes em %2, em %3 grupos\n")
               .arg(n)
               .arg(referencia.toString(Qt::ISODate))
               .arg(grupos);
    int i = 0;
    for (auto it = porNbs.constBegin(); it != porNbs.constEnd();) {
        out += QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS\nBEGIN\n");
        for (int k = 0; k < porGrupo && it != porNbs.constEnd(); ++k, ++it, ++i)
            out += QStringLiteral(
                       "  UPDATE OR INSERT INTO NFSE_NBS_INDOP (NBS, INDOP) VALUES ('%1', '%2') MATCHING (NBS);\n")
                       .arg(it.key(), it->indop);
        out += QStringLiteral("END^\nSET TERM ; ^\nCOMMIT;\n");
    }
    return out;
}

// The statements of `linhas`, one per row, in EXECUTE BLOCKs of 60 rows each (each row takes two
// of a block's 256 contexts), each block committed.
QString EmBlocos(const QList<QMap<QString, QString>>& linhas,
                 const std::function<QString(const QMap<QString, QString>&)>& instrucao)
{
    const int porGrupo = 60;
    QString out;
    for (int i = 0; i < linhas.size(); i += porGrupo) {
        out += QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS\nBEGIN\n");
        for (int k = i; k < std::min<int>(i + porGrupo, linhas.size()); ++k) out += instrucao(linhas.at(k));
        out += QStringLiteral("END^\nSET TERM ; ^\nCOMMIT;\n");
    }
    return out;
}

// The IBGE municipalities (CIDADE) and the country codes (PAISES) a new database starts with: rows
// missing by code are added, names kept as a shop may have changed them; cities in upper case.
QString GerarMunicipios(const QString& pasta)
{
    const auto linhas = LerCsv(pasta + QStringLiteral("/municipios.csv"));
    return QStringLiteral("-- %1 municipios do IBGE\n").arg(linhas.size()) +
           EmBlocos(linhas, [](const QMap<QString, QString>& l) {
               const QString codigo = Inteiro(l.value("code"));
               const QString uf = l.value("uf").trimmed().toUpper();
               if (codigo.size() != 7 || uf.size() != 2) Falha(QStringLiteral("municipio invalido: ") + codigo);
               return QStringLiteral(
                          "  IF (NOT EXISTS(SELECT 1 FROM CIDADE WHERE CODIGO = %1)) THEN INSERT INTO CIDADE "
                          "(CODIGO, DESCRICAO, UF, CODUF, COD_IBGE) VALUES (%1, %2, %3, %4, '%1');\n")
                   .arg(codigo, Texto(l.value("name").trimmed().toUpper()), Texto(uf), codigo.left(2));
           });
}

QString GerarPaises(const QString& pasta)
{
    const auto linhas = LerCsv(pasta + QStringLiteral("/paises.csv"));
    return QStringLiteral("-- %1 paises\n").arg(linhas.size()) + EmBlocos(linhas, [](const QMap<QString, QString>& l) {
               const QString codigo = QString::number(Inteiro(l.value("code")).toInt());
               return QStringLiteral(
                          "  IF (NOT EXISTS(SELECT 1 FROM PAISES WHERE CODIGO = %1)) THEN INSERT INTO PAISES "
                          "(CODIGO, NOME) VALUES (%1, %2);\n")
                   .arg(codigo, Texto(l.value("name").trimmed().left(50)));
           });
}

// The official CFOP table: codes missing are added active, with their direction (E incoming, S
// outgoing) and the non-onerous mark of bonuses, gifts and samples (x910, x911); rows a shop already
// has are left as they are (their status and description kept).
QString GerarCfop(const QString& pasta)
{
    const auto linhas = LerCsv(pasta + QStringLiteral("/cfop.csv"));
    return QStringLiteral("-- %1 CFOP oficiais\n").arg(linhas.size()) +
           EmBlocos(linhas, [](const QMap<QString, QString>& l) {
               const QString codigo = Inteiro(l.value("code"));
               const QString direcao = l.value("direction").trimmed();
               if (codigo.size() != 4) Falha(QStringLiteral("cfop invalido: ") + codigo);
               if (direcao != QLatin1String("entrada") && direcao != QLatin1String("saida"))
                   Falha(QStringLiteral("direcao de cfop invalida: ") + codigo + QStringLiteral(" ") + direcao);
               const QString es = direcao == QLatin1String("entrada") ? QStringLiteral("'E'") : QStringLiteral("'S'");
               const bool naoOnerosa = codigo.mid(1) == QLatin1String("910") || codigo.mid(1) == QLatin1String("911");
               return QStringLiteral("  IF (NOT EXISTS(SELECT 1 FROM CFOP WHERE CODIGO = %1)) THEN INSERT INTO CFOP "
                                     "(CODIGO, DESCRICAO, ATIVO, TIPO, MOV_ES, NAO_ONEROSA) VALUES (%1, %2, 'S', %3, "
                                     "%3, %4);\n")
                   .arg(codigo, Texto(l.value("description").trimmed().left(150)), es,
                        naoOnerosa ? QStringLiteral("'S'") : QStringLiteral("'N'"));
           });
}

// The scope (OPERACAO: I inside the state for 1xxx/5xxx, E for the other states and abroad) and
// the stock mark (MOV_ES: S the operation moves goods, N not) of the official CFOP, from the code.
// Filled where a row has no scope yet, and where the stock mark is empty or holds the direction
// letter that earlier seeds wrote there; a value a shop chose is kept.
QString OperacaoCfop(const QString& codigo)
{
    const QChar d = codigo.at(0);
    return d == QLatin1Char('1') || d == QLatin1Char('5') ? QStringLiteral("I") : QStringLiteral("E");
}

QString MovimentaEstoqueCfop(const QString& codigo)
{
    const int resto = codigo.mid(1).toInt();
    const int grupo = resto / 100;
    // Services of communication and transport, electric energy, ICMS credits, fixed assets and
    // consumables, cancelled service values, simple invoicing of future deliveries, the entries
    // that mirror a receipt printer's records, transport services and ISSQN services.
    const bool semEstoque = grupo == 3 || (resto >= 251 && resto <= 258) || (resto >= 601 && resto <= 606) ||
                            grupo == 5 || (resto >= 205 && resto <= 207) || resto == 922 || resto == 929 ||
                            resto == 931 || resto == 932 || resto == 933;
    return semEstoque ? QStringLiteral("N") : QStringLiteral("S");
}

QString GerarCfopOperacaoEstoque(const QString& pasta)
{
    const auto linhas = LerCsv(pasta + QStringLiteral("/cfop.csv"));
    return QStringLiteral("-- %1 CFOP oficiais: operacao e estoque\n").arg(linhas.size()) +
           EmBlocos(linhas, [](const QMap<QString, QString>& l) {
               const QString codigo = Inteiro(l.value("code"));
               if (codigo.size() != 4) Falha(QStringLiteral("cfop invalido: ") + codigo);
               return QStringLiteral("  UPDATE CFOP SET OPERACAO = '%2' WHERE CODIGO = %1 AND (OPERACAO IS NULL OR "
                                     "OPERACAO NOT IN ('I', 'E'));\n"
                                     "  UPDATE CFOP SET MOV_ES = '%3' WHERE CODIGO = %1 AND (MOV_ES IS NULL OR "
                                     "MOV_ES NOT IN ('S', 'N') OR MOV_ES = TIPO);\n")
                   .arg(codigo, OperacaoCfop(codigo), MovimentaEstoqueCfop(codigo));
           });
}

// The service list of LC 116 (NFSE_LCP): its sub-items and the national NFS-e operations missing by
// code are added, in the dotted form ("01.01"); vetoed ones inactive. Descriptions lose the note of
// the law that gave them their wording and are cut at a word to the column's 100 characters. Rows a
// shop already has are left as they are.
QString GerarLcp(const QString& pasta)
{
    const auto todas = LerCsv(pasta + QStringLiteral("/lc116.csv"));
    QList<QMap<QString, QString>> linhas;
    for (const auto& l : todas)
        if (l.value("tipo").trimmed() != QLatin1String("grupo")) linhas << l;
    static const QRegularExpression nota(QStringLiteral("\\s*\\((Reda\u00e7\u00e3o|Inclu\u00eddo|Inclu\u00edda)[^)]*\\)\\s*$"));
    return QStringLiteral("-- %1 itens da lista de servicos\n").arg(linhas.size()) +
           EmBlocos(linhas, [](const QMap<QString, QString>& l) {
               const QString codigo = l.value("item").trimmed();
               if (codigo.isEmpty() || codigo.size() > 10) Falha(QStringLiteral("item da LC 116 invalido: ") + codigo);
               QString descricao = l.value("descricao").trimmed();
               descricao.remove(nota);
               if (descricao.size() > 100) {
                   int corte = descricao.lastIndexOf(QLatin1Char(' '), 96);
                   if (corte < 50) corte = 96;
                   descricao = descricao.left(corte).trimmed() + QStringLiteral("...");
               }
               const bool vetado = descricao.contains(QStringLiteral("VETADO"), Qt::CaseInsensitive);
               return QStringLiteral("  IF (NOT EXISTS(SELECT 1 FROM NFSE_LCP WHERE CODIGO = %1)) THEN INSERT INTO "
                                     "NFSE_LCP (CODIGO, DESCRICAO, ATIVO) VALUES (%1, %2, %3);\n")
                   .arg(Texto(codigo), Texto(descricao), vetado ? QStringLiteral("'N'") : QStringLiteral("'S'"));
           });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) {
        std::fprintf(stderr, "uso: gerar_migracoes <saida> <pasta refdata> <yyyy-mm-dd> <script>...\n");
        return 2;
    }
    try {
        const QString pasta = a.at(2);
        const QDate referencia = QDate::fromString(a.at(3), QStringLiteral("yyyy-MM-dd"));
        if (!referencia.isValid()) Falha(QStringLiteral("data de referencia invalida: ") + a.at(3));
        QStringList scripts = a.mid(4);
        std::sort(scripts.begin(), scripts.end(),
                  [](const QString& x, const QString& y) { return QFileInfo(x).fileName() < QFileInfo(y).fileName(); });
        QString saida;
        for (const QString& s : scripts) {
            QFile f(s);
            if (!f.open(QIODevice::ReadOnly)) Falha(QStringLiteral("nao foi possivel ler ") + s);
            const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < linhas.size(); ++i) {
                QString l = linhas.at(i);
                if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
                if (i == linhas.size() - 1 && l.isEmpty()) break;
                const QString t = l.trimmed();
                if (t.startsWith(QLatin1String("--@GERAR "))) {
                    const QString nome = t.mid(9).trimmed();
                    if (nome == QLatin1String("cclasstrib"))
                        saida += GerarCClassTrib(pasta);
                    else if (nome == QLatin1String("nfse_nbs_indop"))
                        saida += GerarNbsIndOp(pasta, referencia);
                    else if (nome == QLatin1String("municipios"))
                        saida += GerarMunicipios(pasta);
                    else if (nome == QLatin1String("paises"))
                        saida += GerarPaises(pasta);
                    else if (nome == QLatin1String("cfop"))
                        saida += GerarCfop(pasta);
                    else if (nome == QLatin1String("cfop_operacao_estoque"))
                        saida += GerarCfopOperacaoEstoque(pasta);
                    else if (nome == QLatin1String("nfse_lcp"))
                        saida += GerarLcp(pasta);
                    else
                        Falha(QStringLiteral("gerador desconhecido: ") + nome);
                    continue;
                }
                saida += l + QLatin1Char('\n');
            }
        }
        QFile out(a.at(1));
        const QByteArray dados = saida.toUtf8();
        if (out.open(QIODevice::ReadOnly) && out.readAll() == dados)
            return 0; // unchanged: keep the file's date so nothing is rebuilt
        out.close();
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Falha(QStringLiteral("nao foi possivel gravar ") + a.at(1));
        if (out.write(dados) != dados.size() || !out.flush()) {
            // A cut script must not pass for the whole one at the next build.
            const QString erro = out.errorString();
            out.close();
            QFile::remove(a.at(1));
            Falha(QStringLiteral("nao foi possivel gravar ") + a.at(1) + QStringLiteral(": ") + erro);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gerar_migracoes: %s\n", e.what());
        return 1;
    }
    return 0;
}
