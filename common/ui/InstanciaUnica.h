#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// One running copy per signed-in user and executable ("Mutex_" + executable name): a lock file
// in the user's runtime folder, released when the program ends (also when it crashes).
class InstanciaUnica
{
public:
    explicit InstanciaUnica(const QString& nomeExecutavel);
    // True when this is the only copy; false when another holds the lock.
    bool Adquirir();
    QString Caminho() const { return m_caminho; }

private:
    QString m_caminho;
    std::unique_ptr<QLockFile> m_trava;
};

// The common start of the three programs up to the data module: single instance ("O sistema já
// está em execução." on conflict), the visual style, then TDados. Returns false when the
// program must end (the caller returns from main with 0).
class QApplication;
class TDados;
bool IniciarPrograma(QApplication& app, const QString& nomeExecutavel, InstanciaUnica& instancia,
                     std::unique_ptr<TDados>& dados);
// Runs the message loop. FISC_SAIR_APOS_MS leaves it after so many milliseconds (headless
// checks of the start).
int ExecutarLaco(QApplication& app);
// The style sheet standing in for the "Slate Classico" visual style.
QString EstiloSlateClassico();
